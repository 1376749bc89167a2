// The expression engine's library functions: Compute and the shared VarSets collection.
#include "expr/expr_functions.h"
#include "com/adapt.h"
#include "expr/parser.h"
#include "expr/varsets.h"
#include "frame/errors.h"
#include "frame/library_object.h"

namespace k10::expr {

using namespace k10::frame;

// The term is parsed and evaluated as plain data: no object is made.
double Compute(std::wstring_view term) {
    const ParsedOnce t(term);
    try {
        return t.term().Evaluate(nullptr);
    } catch (const Error&) {
        RaiseError(qelErrBadCharInTerm);
    }
}

namespace {

namespace automation {
expr::VarSets* VarSets(com::Call& c) { return &LibraryOf(c).shared<expr::VarSets>(); }
}  // namespace automation

}  // namespace

std::vector<com::Member> ExprFunctions() {
    using namespace com;
    return {
        Method<&Compute>(L"Compute", libid::Compute, {{L"EString"}},
            L"Returns the value of a term without variables, such as \"2^3+1\"; qelErrBadCharInTerm when it cannot be evaluated"),
        Get<&automation::VarSets>(L"VarSets", libid::VarSets,
            L"Returns the library's VarSets collection, the variable sets of terms"),
    };
}

}  // namespace k10::expr
