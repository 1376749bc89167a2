/*
 * Measures the room from sp down to the base of the whole reservation, so stack pages not yet
 * committed count as available.
 */
#include "frame/stackguard.h"
#include <windows.h>
#include "frame/errors.h"

namespace k10::frame {

void stack::CheckDeep(char* sp, size_t reserve) {
    MEMORY_BASIC_INFORMATION mbi{};
    if (!VirtualQuery(sp, &mbi, sizeof mbi) || !mbi.AllocationBase) return;
    auto* bottom = static_cast<char*>(mbi.AllocationBase);
    if (sp < bottom || static_cast<size_t>(sp - bottom) < reserve) RaiseRuntime(28);
}

}  // namespace k10::frame
