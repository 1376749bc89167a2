#include "expr/expression.h"
#include <cmath>
#include "com/adapt.h"
#include "expr/parser.h"
#include "expr/term_program_run.h"
#include "expr/varset.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

// The table is built once and passed to LibObject by each instance's constructor. In the closing
// lambda, detach gives up the pointer's reference without releasing it, so the new object survives
// the return and belongs to the caller.
const com::ClassInfo& Expression::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidExpression, guids::kIidExpression, GUID_NULL, cCreatable,
        {
            Property<&Expression::Value, &Expression::SetValue>(L"Value", idValue,
                L"Returns the value of the term (default member), reading variables from VarSet; runtime errors 5, 6, 11 for "
                L"arithmetic failures",
                L"Replaces the term by a number, written in the user's locale"),
            Method<&Expression::Clear>(L"Clear", idClear, L"Drops the term: the value becomes 0 and EString \"0\"; VarSet stays"),
            Property<&Expression::EString, &Expression::SetEString>(L"EString", idEString,
                L"Returns the term built back from its tree, without brackets (\"(x+1)*2\" reads \"x+1*2\")",
                L"Parses a term such as \"2x^2+SIN(x)\"; qelErrBadCall for a space inside it, qelErrBadPropValue for a character "
                L"that is no token"),
            Method<&Expression::Transform>(L"Transform", idTransform, {{L"Source"}, {L"TransMode"}},
                L"Returns the operation, priority or text of the token at the start of Source, or the text or priority of an "
                L"operation (QelMathTransMode); qelErrBadParam for no token"),
            Property<&Expression::varSet, &Expression::SetVarSet, Kind::Set>(L"VarSet", idVarSet,
                L"The VarSet that the term's variables are read from, or Nothing (then a variable raises qelErrBadCallContext)",
                L"Sets the VarSet for the whole tree of the term (Nothing allowed)"),
        },
        {}, L"A function term parsed into a tree of expressions and evaluated on demand; creatable as Korvel10.Expression",
        [] { return com::New<Expression>().detach()->disp(); }};
    return ci;
}

Expression::Expression() : LibObject(Class()) {}

Expression::~Expression() = default;

void Expression::Clear() {
    term_.Clear();
    program_.Clear();
}

// program_ stays valid, as Run receives the set as an argument. Null is allowed.
void Expression::SetVarSet(VarSet* set) { varSet_ = com::Ptr<VarSet>(set); }

void Expression::SetEString(std::wstring_view term) {
    // Both are emptied before the parse: if ParseTerm throws, the assignment is never reached and
    // the term stays cleared.
    term_.Clear();
    program_.Clear();
    term_ = ParseTerm(term);
}

void Expression::SetValue(double d) {
    // Checked before anything is cleared, so a refused number leaves the old term in place, unlike
    // a failed SetEString.
    if (!std::isfinite(d)) RaiseRuntime(6);
    program_.Clear();
    term_.SetNumber(d);
}

namespace {
// Replaces the error's source with the expression's and rethrows it: failures below a node
// reach the client as the expression's own.
[[noreturn]] void WithExpressionSource(Error& e) {
    e.source = L"Korvel10.Expression";
    throw;
}
}  // namespace

double Expression::Value() const {
    try {
        if (!program_.built()) {
            double d;
            if (term_.Constant(d)) return d;  // what Value let makes: no steps to build
            program_.Build(term_);
        }
        com::Ptr<VarSet> keep;  // the set, kept from the first variable looked up in it
        return program_.Run(varSet_.get(), keep);
    } catch (Error& e) {
        WithExpressionSource(e);
    }
}

std::wstring Expression::EString() const {
    try {
        // Written from the tree, so no compiled program is needed and variables are not looked up.
        return term_.Text();
    } catch (Error& e) {
        WithExpressionSource(e);
    }
}

}  // namespace k10::expr
