/*
 * Keeps a 32-bit value and reports each assignment through an event whose handlers may assign
 * again. Increment and Decrement compute in 64 bits, pass the range check and then go through
 * SetValue, so the store and the event happen in one place. SetValue first enters a nesting count
 * that all counters of the thread share, which ends runaway recursion between handlers.
 */
#include "input/counter.h"
#include <cstdint>
#include "com/adapt.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/state.h"
#include "frame/stackguard.h"

namespace k10::input {

using namespace k10::frame;

namespace {
// The thread's ValueChanged events in progress (handlers may assign any counter).
struct EventNesting {
    int depth = 0;
};

// Stack that must remain for a client's handlers between two checks and for unwinding.
constexpr size_t kHandlerReserve = 256 * 1024;

class NestedEvent {
public:
    NestedEvent() : depth_(State().slot<EventNesting>().depth) {
        // Both checks come before the increment: a constructor that raises never gets its
        // destructor, so an earlier ++depth_ would stay counted for the thread. With depth_ at 999
        // one more event is let in; at 1000 it raises.
        if (depth_ >= Counter::kMaxNesting) RaiseRuntime(28);
        CheckStack(kHandlerReserve);
        ++depth_;
    }
    ~NestedEvent() { --depth_; }
    NestedEvent(const NestedEvent&) = delete;
    NestedEvent& operator=(const NestedEvent&) = delete;

private:
    int& depth_;
};

// The 64-bit argument holds the sum or difference of two 32-bit values exactly: 2147483647 + 1
// arrives as 2147483648 and raises error 6.
int32_t Checked(int64_t result) {
    if (result < INT32_MIN || result > INT32_MAX) RaiseRuntime(6);
    return static_cast<int32_t>(result);
}
}  // namespace

const com::ClassInfo& Counter::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidCounter, guids::kIidCounter, guids::kEventsCounter, cCreatable,
        {
            Method<&Counter::Decrement>(L"Decrement", idDecrement, {{L"DecrByWhat", pOptional, dInt(1)}},
                L"Subtracts DecrByWhat (default 1) from the value and fires ValueChanged; runtime error 6 beyond the 32-bit "
                L"range"),
            Method<&Counter::Increment>(L"Increment", idIncrement, {{L"IncrByWhat", pOptional, dInt(1)}},
                L"Adds IncrByWhat (default 1) to the value and fires ValueChanged; runtime error 6 beyond the 32-bit range"),
            Property<&Counter::Value, &Counter::SetValue>(L"Value", idValue,
                L"The counter's value (default member), 0 at first; assigning fires ValueChanged"),
        },
        {
            ValueChangedEvent::Entry(L"ValueChanged", {L"NewValue", L"OldValue"},
                L"The value changed from OldValue to NewValue; nesting from handlers stops with runtime error 28"),
        },
        L"A counter that reports every change of its value; creatable as Korvel10.Counter",
        [] { return com::New<Counter>().detach()->disp(); }, L"The event of a counter: ValueChanged after every change"};
    return ci;
}

void Counter::SetValue(int32_t value) {
    // Comes first so that a refused nesting leaves the value unchanged.
    NestedEvent nesting;
    // Kept in this call: a handler that assigns again changes value_, yet this event still reports
    // its own pair.
    const int32_t old = value_;
    value_ = value;
    ValueChangedEvent::Raise(*this, value, old);
}

void Counter::Increment(int32_t by) { SetValue(Checked(int64_t{value_} + by)); }
void Counter::Decrement(int32_t by) { SetValue(Checked(int64_t{value_} - by)); }

}  // namespace k10::input
