/*
 * Looks the table up in the thread's state on each call.
 */
#include "input/platform.h"
#include "frame/state.h"

namespace k10::input {

InputPlatform& Platform() { return frame::State().slot<InputPlatform>(); }

}  // namespace k10::input
