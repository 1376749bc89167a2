// The steps' kinds, shared by building a program (term_program.cpp) and running it
// (term_program_run.h), and the read of a variable in a step.
#pragma once
#include <cstdint>
#include "com/ptr.h"
#include "expr/term_ops.h"
#include "expr/varset.h"

namespace k10::expr::steps {

// A step's kind: the form times kForm plus the operation.
constexpr int32_t kForm = 32;
enum Form : int32_t {
    fPlain,     // the node itself: a number or variable pushed, an operation on the top values
    fOpNumber,  // top = top op number (the right operand was a number)
    fNumberOp,  // top = number op top (the left operand was a number)
    fVarOp,     // top = variable op top (the left operand was a variable)
    fVarOpNum,  // push variable op number
    fVarFn,     // push the function of a variable
};

constexpr int32_t Kind(Form f, int32_t op) { return f * kForm + op; }
static_assert(kOperationCount <= kForm, "every operation fits below kForm");

// A variable squared (x^2): Power's checks pass for the exponent 2.
constexpr int32_t kVarSquared = Kind(fVarFn, 0) + kForm;

// Whether a step of this kind reads a variable.
constexpr bool ReadsVariable(int32_t kind) {
    return kind == opGetVar || kind == kVarSquared || (kind / kForm >= fVarOp && kind / kForm <= fVarFn);
}

// The value of a variable that has to be looked up (a letter not known yet, a variable defined
// by a term; keep takes a reference to set first), or qelErrBadCallContext without a set. Like a
// known variable's value, it arrives as a double (arith::VariableValue).
double LookUp(VarSet* set, int32_t letter, com::Ptr<VarSet>& keep);

[[gnu::always_inline]] inline double Read(VarSet* set, int32_t letter, com::Ptr<VarSet>& keep) {
    double d;
    if (set && set->KnownValueOf(static_cast<wchar_t>(letter), d)) return d;
    return LookUp(set, letter, keep);
}

}  // namespace k10::expr::steps
