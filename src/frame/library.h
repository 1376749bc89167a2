// The Library object: the thread's shared sub-objects and library-wide settings.
#pragma once
#include <memory>
#include "com/call.h"
#include "frame/libobject.h"
#include "frame/slots.h"

namespace k10 {

class Library : public LibObject {
public:
    static const com::ClassInfo& Class();
    Library();
    ~Library() override;

    enum class Shared { CommandLine, GlobalMessages, Keyboard, Charts, VarSets, DebugPrintOuts, Count };

    // The shared sub-object s, made by make() on the first call, the same object afterwards.
    template <class Make>
    IDispatch* shared(Shared s, Make make) {
        auto& p = shared_[static_cast<size_t>(s)];
        if (!p) p = make();
        return p->disp();
    }
    // A subsystem's state kept by this library object (for example the log file name).
    template <class T>
    T& part() { return parts_.get<T>(); }

    void ShutDown() override;
    bool isShutDown() const { return shutDown_; }
    // Raises qelErrAwaitTerm (Source "Korvel10.Library") once the library is shut down.
    void CheckNotDeleted() const;

protected:
    void BeforeCall(const com::Member& m) override;

private:
    bool shutDown_ = false;
    com::Ptr<LibObject> shared_[static_cast<size_t>(Shared::Count)];
    TypedSlots parts_;
};

// The live library object of the thread, created on first need.
com::Ptr<Library> GetLibrary();
// Counts a holder of the library in (release false) or out (release true); the library shuts
// down when the count falls to 0.
void CountLibraryUse(bool release);

// Shuts the thread's library down and drops it, as unloading the component does: a library
// that holds its counted sub-objects otherwise lives as long as the module.
void UnloadLibrary();

// The library a library function works on: the Library object itself, or, called on Global,
// the live library object.
Library& LibraryOf(com::Call& c);

}  // namespace k10
