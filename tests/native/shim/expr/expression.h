// The Expression class as the term engine's errors name it, for the native build.
#pragma once
#include "expr/expr_enums.h"
#include "expr/term.h"
#include "frame/errors.h"

namespace k10::expr {

struct Expression {
    static const com::ClassInfo& Class();
};

}  // namespace k10::expr
