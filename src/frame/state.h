// The library's shared state, one per apartment thread: the library object and its holder
// count, the container form and its use count, the object tag counter, and per-subsystem
// slots.
#pragma once
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include "com/ptr.h"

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
    T& slot() {
        auto& p = slots_[std::type_index(typeid(T))];
        if (!p) p = std::shared_ptr<void>(new T(), [](void* x) { delete static_cast<T*>(x); });
        return *static_cast<T*>(p.get());
    }

    LibraryState();
    ~LibraryState();

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

// The calling thread's state.
LibraryState& State();
// Frees the calling thread's state when no object of the library is alive on it.
void ReleaseThreadState();

}  // namespace k10
