#include "frame/state.h"
#include "frame/library_object.h"

namespace k10::frame {

namespace {
thread_local LibraryState* tState = nullptr;
}

LibraryState::LibraryState() = default;
LibraryState::~LibraryState() = default;

bool LibraryState::inUse() const { return library || slots_.anyInUse(); }

LibraryState& State() {
    if (!tState) tState = new LibraryState();
    return *tState;
}

void FreeThreadState() {
    if (tState && !tState->inUse()) {
        delete tState;
        // Lets a later State() call build a new one.
        tState = nullptr;
    }
}

}  // namespace k10::frame
