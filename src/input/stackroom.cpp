#include "input/stackroom.h"
#include <windows.h>
#include <cstddef>

namespace k10::input {

namespace {
// What must remain for the client's handlers between two checks and for unwinding.
constexpr size_t kReserve = 256 * 1024;
}  // namespace

bool StackHasRoom() {
    auto* sp = static_cast<char*>(__builtin_frame_address(0));
    MEMORY_BASIC_INFORMATION mbi{};
    if (!VirtualQuery(sp, &mbi, sizeof mbi) || !mbi.AllocationBase) return true;
    auto* bottom = static_cast<char*>(mbi.AllocationBase);
    return sp > bottom && static_cast<size_t>(sp - bottom) >= kReserve;
}

}  // namespace k10::input
