// Guards recursion that a client can make arbitrarily deep (a variable whose term refers to
// itself, an event handler that triggers its own event): raises runtime error 28 (out of stack
// space) well before the thread's stack ends.
#pragma once
#include <cstddef>

namespace k10::frame {

namespace stack {
// Below this much used stack nothing is checked (the common, cheap case).
constexpr size_t kFreeUse = 64 * 1024;

// The top of the thread's stack, from its thread information block.
inline char* Top() {
    void* top;
#if defined(__x86_64__)
    __asm__("movq %%gs:8, %0" : "=r"(top));
#else
    __asm__("movl %%fs:4, %0" : "=r"(top));
#endif
    return static_cast<char*>(top);
}

// The check of a deeper stack: its allocation's bottom asked from the system.
void CheckDeep(char* sp, size_t reserve);
}  // namespace stack

// Raises runtime error 28 when less than reserve bytes of stack are left below the caller.
inline void CheckStack(size_t reserve = 128 * 1024) {
    auto* sp = static_cast<char*>(__builtin_frame_address(0));
    char* top = stack::Top();
    if (sp > top || static_cast<size_t>(top - sp) < stack::kFreeUse) return;
    stack::CheckDeep(sp, reserve);
}

}  // namespace k10::frame
