// Expression.Transform: the token alphabet as a client queries it.
#include "com/values.h"
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/tokens.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {
[[noreturn]] void BadParam() { RaiseError(qelErrBadParam, Expression::Class()); }
}  // namespace

com::Variant Expression::Transform(const VARIANT& source, TransMode mode) {
    const VARIANT* v = &com::Deref(source);
    switch (mode) {
    case tmOpToPrio:
    case tmOpToChar: {
        int32_t op;
        // No conversion takes place: a VT_I2 or a numeric string is refused like any other type.
        if (v->vt == VT_I4) op = v->lVal;
        else if (v->vt == (VT_BYREF | VT_I4)) op = *v->plVal;
        else BadParam();
        if (mode == tmOpToPrio) {
            int32_t p = PriorityOf(op);
            // The test is for a negative value because 0 is a real priority, prAmount.
            if (p < 0) BadParam();
            return com::Variant(p);
        }
        std::wstring_view t = TextOf(op);
        // opGetVar and opNumber have a priority but no fixed text, so they fail here just as
        // unknown numbers do.
        if (t.empty()) BadParam();
        return com::Variant(t);
    }
    case tmCharToOp:
    case tmCharToPrio:
    case tmCharToCChar: {
        if (v->vt != VT_BSTR && v->vt != (VT_BYREF | VT_BSTR)) BadParam();
        std::wstring_view s = com::BstrView(*v);
        // Only the token at the start counts, and a group is one token: "(a+b)*2" gives opParO,
        // prVariable or "(a+b)". Recognize raises its own bracket and dash errors.
        Token t = Recognize(s);
        if (mode == tmCharToOp) return com::Variant(t.op);
        if (mode == tmCharToPrio) return com::Variant(t.prio);
        return com::Variant(s.substr(0, t.len));
    }
    default: BadParam();
    }
}

}  // namespace k10::expr
