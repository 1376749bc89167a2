// Processing the thread's pending window messages.
#pragma once

namespace k10::forms {

// Dispatches every message waiting in the thread's queue, then returns.
void PumpMessages();

}  // namespace k10::forms
