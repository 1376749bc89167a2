#include "frame/state.h"
#include "com/server.h"
#include "forms/container.h"
#include "frame/library.h"

namespace k10 {

namespace {
thread_local LibraryState* tState = nullptr;
}

LibraryState::LibraryState() = default;
LibraryState::~LibraryState() = default;

LibraryState& State() {
    if (!tState) tState = new LibraryState();
    return *tState;
}

void ReleaseThreadState() {
    if (tState && !tState->library && tState->containerUses == 0) {
        delete tState;
        tState = nullptr;
    }
    com::ReleaseThreadTypeLib();
}

}  // namespace k10
