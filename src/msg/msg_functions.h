// The library functions of messages, debug output and the log file.
#pragma once
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::msg {

std::vector<com::Member> MsgFunctions();

}  // namespace k10::msg
