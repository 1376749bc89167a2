// The library functions of the term evaluation.
#pragma once
#include <string_view>
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::expr {

std::vector<com::Member> ExprFunctions();

// Compute: the value of a term without variables; qelErrBadCharInTerm when it cannot be
// evaluated, the parse's own errors unchanged.
double Compute(std::wstring_view term);

}  // namespace k10::expr
