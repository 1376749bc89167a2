// The library functions of the about subsystem (the library icon).
#pragma once
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::about {

std::vector<com::Member> AboutFunctions();

}  // namespace k10::about
