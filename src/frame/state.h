// The library's shared state, one per apartment thread: the library object and its holder
// count, the object tag counter, and per-subsystem slots (the container form's among them).
#pragma once
#include <cstdint>
#include "com/ptr.h"
#include "frame/slots.h"

namespace k10::frame {

class LibraryObject;

struct LibraryState {
    com::Ptr<LibraryObject> library;
    int32_t libraryHolders = 0;
    int32_t nextObjectTag = 0;

    // A subsystem's own per-thread state, created on first use. A slot that holds windows or
    // COM objects says so with `bool InUse() const` (see TypedSlots).
    template <class T>
    T& slot() {
        return slots_.get<T>();
    }

    // Whether the state holds more than plain memory: the library object or a slot in use.
    bool inUse() const;

    LibraryState();
    ~LibraryState();

private:
    TypedSlots slots_;
};

// The calling thread's state.
LibraryState& State();
// Frees the calling thread's state when it holds plain memory only (not inUse()); releases no
// COM object and destroys no window, so the loader's thread detach may call it. The COM side
// goes on the apartment's own path: the library when its last holder goes or it is unloaded,
// the cached type library with the thread's last object, the slots with their last users.
void FreeThreadState();

}  // namespace k10::frame
