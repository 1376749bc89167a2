// The library's shared state, one per apartment thread: the library object and its holder
// count, the container form and its use count, the object tag counter, and per-subsystem
// slots.
#pragma once
#include <cstdint>
#include <memory>
#include "com/ptr.h"
#include "frame/slots.h"

namespace k10 {

class Library;
namespace forms { class ContainerForm; }

struct LibraryState {
    com::Ptr<Library> library;
    int32_t libraryHolders = 0;
    std::unique_ptr<forms::ContainerForm> container;
    int32_t containerUses = 0;
    int32_t nextObjectTag = 0;

    // A subsystem's own per-thread state, created on first use.
    template <class T>
    T& slot() { return slots_.get<T>(); }

    LibraryState();
    ~LibraryState();

private:
    TypedSlots slots_;
};

// The calling thread's state.
LibraryState& State();
// Frees the calling thread's state when no object of the library is alive on it.
void ReleaseThreadState();

}  // namespace k10
