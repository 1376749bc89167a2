// The library functions of the term evaluation.
#pragma once
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::expr {

std::vector<com::Member> ExprFunctions();

}  // namespace k10::expr
