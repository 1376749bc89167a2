// Guards recursion that a client can make arbitrarily deep (a variable whose term refers to
// itself, an event handler that triggers its own event): raises runtime error 28 (out of stack
// space) well before the thread's stack ends.
#pragma once
#include <cstddef>

namespace k10::frame {

// Raises runtime error 28 when less than reserve bytes of stack are left below the caller.
void CheckStack(size_t reserve = 128 * 1024);

}  // namespace k10::frame
