// The calling thread's state, for the native build: its per-subsystem slots only.
#pragma once
#include "frame/slots.h"

namespace k10::frame {

struct NativeState {
    template <class T>
    T& slot() {
        return slots_.get<T>();
    }

private:
    TypedSlots slots_;
};

NativeState& State();

}  // namespace k10::frame
