// The library functions of the input subsystem: the keyboard, mouse pointers, message sounds.
#pragma once
#include <vector>
#include "com/member.h"

namespace k10::input {

std::vector<com::Member> InputFunctions();

}  // namespace k10::input
