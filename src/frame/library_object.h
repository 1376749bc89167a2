// The Library object (frame::LibraryObject, the automation class Library): the thread's shared
// sub-objects and library-wide settings.
#pragma once
#include <memory>
#include <typeindex>
#include <vector>
#include "com/call.h"
#include "frame/libobject.h"
#include "frame/slots.h"

namespace k10::frame {

// The ClassInfo of the Library object, its member table the library functions: made by the
// composition root (root::LibraryObjectClassInfo, src/root/library_object_class.cpp), which knows
// every subsystem, and handed over at start-up (root::Start()); read as LibraryObject::Class().
void SetLibraryObjectClassInfo(const com::ClassInfo& (*classInfo)());

class LibraryObject final : public LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Library";
    static const com::ClassInfo& Class();  // the one handed over by SetLibraryObjectClassInfo
    LibraryObject();
    ~LibraryObject() override;

    // The library's shared sub-object of type T (a LibObject), made on the first call by make()
    // (returning com::Ptr<T>), the same object afterwards, kept until the library shuts down.
    template <class T, class Make>
    T& shared(Make make) {
        for (auto& e : shared_)
            if (e.type == std::type_index(typeid(T))) return static_cast<T&>(*e.object);
        com::Ptr<T> p = make();
        T& object = *p;
        shared_.push_back({std::type_index(typeid(T)), ShutDownRankOf<T>(), com::Ptr<LibObject>(p.get())});
        return object;
    }
    template <class T>
    T& shared() {
        return shared<T>([] { return com::New<T>(); });
    }
    // A subsystem's state kept by this library object (for example the log file name).
    template <class T>
    T& part() {
        return parts_.get<T>();
    }

    // Marks the library deleted (every member not flagged mNoDeletedCheck then raises
    // qelErrAwaitTerm, Source "Korvel10.Library") and shuts the shared sub-objects down.
    void ShutDown() override;

private:
    // Shut-down order of the shared objects: ascending rank, then the order they were made. A
    // type goes later with `static constexpr int kShutDownRank = n;` (default 0), as the debug
    // outputs do, which the others may still write to while they shut down.
    template <class T>
    static constexpr int ShutDownRankOf() {
        if constexpr (requires { T::kShutDownRank; }) return T::kShutDownRank;
        else return 0;
    }
    struct SharedEntry {
        std::type_index type;
        int rank;
        com::Ptr<LibObject> object;
    };

    std::vector<SharedEntry> shared_;
    TypedSlots parts_;
};

// The live library object of the thread, created on first need.
com::Ptr<LibraryObject> GetLibrary();
// Counts a holder of the library in (release false) or out (release true); the library shuts
// down when the count falls to 0.
void CountLibraryUse(bool release);

// One holder of the library for the life of its owner: a member, declared last, of each class
// that keeps the library alive (released right after the owner's destructor body).
class LibraryUse {
public:
    LibraryUse() { CountLibraryUse(false); }
    ~LibraryUse() {
        try {
            CountLibraryUse(true);
        } catch (...) {}
    }
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;
};

// Shuts the thread's library down and drops it, as unloading the component does: a library
// that holds its counted sub-objects otherwise lives as long as the module. The end of the
// thread's apartment does the same (frame/apartment.h).
void UnloadLibrary();

// The library a library function works on: the Library object itself, or, called on Global,
// the live library object.
LibraryObject& LibraryOf(com::Call& c);

}  // namespace k10::frame
