// Counter: a 32-bit counter that raises ValueChanged on every assignment.
#pragma once
#include "com/event.h"
#include "frame/libobject.h"

namespace k10::input {

class Counter : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Counter";
    static const com::ClassInfo& Class();
    // Member and event ids.
    enum Id : DISPID { idValue = DISPID_VALUE, idDecrement = 1, idIncrement = 2, kValueChanged = 1 };
    // ValueChanged(NewValue, OldValue)
    using ValueChangedEvent = com::Event<kValueChanged, int32_t, int32_t>;
    // ValueChanged handlers that assign again nest; a deeper nesting, or one that leaves the
    // thread's stack too little room, raises runtime error 28.
    static constexpr int kMaxNesting = 1000;
    Counter() : LibObject(Class()) {}

    int32_t Value() const { return value_; }
    // Stores the value and raises ValueChanged(new, old), also for an unchanged value.
    void SetValue(int32_t value);
    // Checked 32-bit arithmetic: runtime error 6, no change and no event beyond the range.
    void Increment(int32_t by);
    void Decrement(int32_t by);

private:
    int32_t value_ = 0;
};

}  // namespace k10::input
