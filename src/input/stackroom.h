// Whether the calling thread's stack still has room for more nested calls of client code.
#pragma once

namespace k10::input {

// False when less than a safe reserve is left below the current frame.
bool StackHasRoom();

}  // namespace k10::input
