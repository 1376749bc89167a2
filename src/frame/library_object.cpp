#include "frame/library_object.h"
#include <algorithm>
#include <climits>
#include <stdexcept>
#include "frame/apartment.h"
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::frame {

namespace {
// Process-wide and mutable, like com's links (com/links.h): written once at start-up before any
// thread runs library code, only read afterwards.
const com::ClassInfo& (*gLibraryObjectClassInfo)() = nullptr;
}  // namespace

void SetLibraryObjectClassInfo(const com::ClassInfo& (*classInfo)()) { gLibraryObjectClassInfo = classInfo; }

const com::ClassInfo& LibraryObject::Class() {
    if (!gLibraryObjectClassInfo) throw std::logic_error("LibraryObject::Class: the program did not call root::Start()");
    return gLibraryObjectClassInfo();
}

LibraryObject::LibraryObject() : LibObject(Class()) {}

LibraryObject::~LibraryObject() { ShutDown(); }

void LibraryObject::ShutDown() {
    MarkDeleted();
    // One at a time, the first in shut-down order each time: an object shutting down may make
    // another one, which is then shut down in its turn.
    while (!shared_.empty()) {
        auto first = std::min_element(shared_.begin(), shared_.end(),
            [](const SharedEntry& a, const SharedEntry& b) { return a.rank < b.rank; });
        com::Ptr<LibObject> p = std::move(first->object);
        shared_.erase(first);
        try {
            p->ShutDown();
        } catch (...) {}
    }
    com::ClearThreadError();
}

com::Ptr<LibraryObject> GetLibrary() {
    LibraryState& st = State();
    if (!st.library) {
        st.library = com::New<LibraryObject>();
        WatchApartmentEnd();
    }
    return st.library;
}

void CountLibraryUse(bool release) {
    LibraryState& st = State();
    if (release ? st.libraryHolders == INT32_MIN : st.libraryHolders == INT32_MAX) RaiseRuntime(6);
    st.libraryHolders += release ? -1 : 1;
    if (st.library && st.libraryHolders == 0) {
        com::Ptr<LibraryObject> lib = std::move(st.library);
        StopWatchingApartmentEnd();
        lib->ShutDown();
    }
}

void UnloadLibrary() {
    LibraryState& st = State();
    if (com::Ptr<LibraryObject> lib = std::move(st.library)) {
        StopWatchingApartmentEnd();
        lib->ShutDown();
    }
}

LibraryObject& LibraryOf(com::Call& c) {
    if (&c.object().classInfo() == &LibraryObject::Class()) return c.self<LibraryObject>();
    return *GetLibrary();
}

}  // namespace k10::frame
