#include "frame/stackguard.h"
#include <windows.h>
#include "frame/errors.h"

namespace k10::frame {

namespace {
// Below this much used stack nothing is checked (the common, cheap case).
constexpr size_t kFreeUse = 64 * 1024;

// The top of the thread's stack, from its thread information block.
char* StackTop() {
    void* top;
#if defined(__x86_64__)
    __asm__("movq %%gs:8, %0" : "=r"(top));
#else
    __asm__("movl %%fs:4, %0" : "=r"(top));
#endif
    return static_cast<char*>(top);
}
}  // namespace

void CheckStack(size_t reserve) {
    auto* sp = static_cast<char*>(__builtin_frame_address(0));
    char* top = StackTop();
    if (sp > top || static_cast<size_t>(top - sp) < kFreeUse) return;
    MEMORY_BASIC_INFORMATION mbi{};
    if (!VirtualQuery(sp, &mbi, sizeof mbi) || !mbi.AllocationBase) return;
    auto* bottom = static_cast<char*>(mbi.AllocationBase);
    if (sp < bottom || static_cast<size_t>(sp - bottom) < reserve) RaiseRuntime(28);
}

}  // namespace k10::frame
