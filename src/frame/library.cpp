#include "frame/library.h"
#include <climits>
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_members.h"
#include "frame/state.h"

namespace k10 {

const com::ClassInfo& Library::Class() {
    static const com::ClassInfo ci{
        L"Library", guids::kClsidLibrary, guids::kIidLibrary, GUID_NULL, 0,
        LibraryFunctions(com::mGlobalOnly), {},
        L"The library object: shared sub-objects and the library functions", nullptr};
    return ci;
}

Library::Library() : LibObject(Class()) {}

Library::~Library() { ShutDown(); }

void Library::ShutDown() {
    shutDown_ = true;
    auto drop = [this](Shared s, bool shutDown) {
        auto& p = shared_[static_cast<size_t>(s)];
        if (!p) return;
        try {
            if (shutDown) p->ShutDown();
        } catch (...) {
        }
        p.reset();
    };
    drop(Shared::CommandLine, false);
    drop(Shared::GlobalMessages, false);
    drop(Shared::Keyboard, false);
    drop(Shared::Charts, true);
    drop(Shared::VarSets, true);
    drop(Shared::DebugPrintOuts, true);
    com::ClearThreadError();
}

void Library::CheckNotDeleted() const {
    if (shutDown_) RaiseError(qelErrAwaitTerm, L"Library");
}

void Library::BeforeCall(const com::Member& m) {
    if (!(m.flags & com::mNoDeletedCheck)) CheckNotDeleted();
}

com::Ptr<Library> GetLibrary() {
    LibraryState& st = State();
    if (!st.library) st.library = com::New<Library>();
    return st.library;
}

void CountLibraryUse(bool release) {
    LibraryState& st = State();
    if (release ? st.libraryHolders == INT32_MIN : st.libraryHolders == INT32_MAX) RaiseRuntime(6);
    st.libraryHolders += release ? -1 : 1;
    if (st.library && st.libraryHolders == 0) {
        com::Ptr<Library> lib = std::move(st.library);
        lib->ShutDown();
    }
}

void UnloadLibrary() {
    LibraryState& st = State();
    if (com::Ptr<Library> lib = std::move(st.library)) lib->ShutDown();
}

Library& LibraryOf(com::Call& c) {
    if (&c.object().classInfo() == &Library::Class()) return c.self<Library>();
    return *GetLibrary();
}

}  // namespace k10
