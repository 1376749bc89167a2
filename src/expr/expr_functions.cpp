// The expression engine's library functions: Compute and the shared VarSets collection.
#include "com/call.h"
#include "expr/expression.h"
#include "expr/varsets.h"
#include "frame/errors.h"
#include "frame/library.h"
#include "expr/expr_functions.h"

namespace k10::expr {

using namespace k10::frame;

double Compute(std::wstring_view term) {
    com::Ptr<Expression> e = com::New<Expression>();
    e->SetEString(term);
    try {
        return e->Evaluate();
    } catch (const Error&) {
        RaiseError(qelErrBadCharInTerm);
    }
}

std::vector<com::Member> ExprFunctions() {
    using namespace com;
    return {
        {L"Compute", libid::Compute, Kind::Method, tR8, {{L"EString", tStr}},
         [](Call& c) { c.ret(expr::Compute(c.str(0))); }, L"The value of a term without variables"},
        {L"VarSets", libid::VarSets, Kind::Get, tObj(L"VarSets"), {},
         [](Call& c) {
             c.ret(Variant(LibraryOf(c).shared<expr::VarSets>().disp()));
         },
         L"The library's variable sets"},
    };
}

}  // namespace k10::expr
