// Evaluation of a term: one pass over its nodes in their order with a stack of values.
#include <vector>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/term.h"
#include "expr/term_arith.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

using namespace k10::expr::arith;

// An empty node list is a valid term worth 0, so nothing has to be put in its place.
void Term::Clear() {
    nodes_.clear();
    stack_ = 0;
}

// A negative number becomes 0 minus its size, right operand first: -5 is stored as 5, 0, opSub,
// and Evaluate takes the 0 from the top and the 5 below it. No number node made here is negative.
void Term::SetNumber(double d) {
    nodes_.clear();
    if (d < 0) {
        nodes_.push_back({opNumber, 0, -d});
        nodes_.push_back({opNumber, 0, 0.0});
        nodes_.push_back({opSub, 0, 0.0});
        stack_ = 2;
    } else {
        nodes_.push_back({opNumber, 0, d == 0 ? 0.0 : d});  // -0 reads as 0
        stack_ = 1;
    }
}

// Knows the empty term and the three-node form that SetNumber gives a negative number; a lone
// number node gets false and out stays untouched. Finite raises error 6 for an infinite number, as
// Evaluate would.
bool Term::OtherConstant(double& out) const {
    const size_t n = nodes_.size();
    if (n == 0) {
        out = 0;
        return true;
    }
    if (n == 3 && nodes_[0].op == opNumber && nodes_[1].op == opNumber && nodes_[1].number == 0 && nodes_[2].op == opSub) {
        out = Finite(nodes_[1].number - nodes_[0].number);
        return true;
    }
    return false;
}

double Term::Evaluate(VarSet* set) const {
    if (nodes_.empty()) return 0;
    ValueRoom room(stack_);
    // top: the value on top of the stack; below it values[n - 1], values[n - 2], ...
    double* v = room.data();
    double top = 0;
    bool any = false;
    for (const TermNode& node : nodes_) {
        switch (node.op) {
        case opNumber:
            if (any) *v++ = top;
            top = node.number;
            any = true;
            break;
        case opGetVar: {
            if (!set) RaiseError(qelErrBadCallContext, Expression::Class());
            const double d = set->ValueOf(static_cast<wchar_t>(node.link));
            if (any) *v++ = top;
            top = d;
            any = true;
            break;
        }
        // A binary operation: its left operand on top, its right one below.
#define K10_BINARY_CASE(op, fn) \
    case op:                    \
        top = fn(top, *--v);    \
        break;
#define K10_UNARY_CASE(op, fn) \
    case op: top = fn(top); break;
            K10_TERM_OPERATIONS(K10_OPERATION_CASE)
#undef K10_BINARY_CASE
#undef K10_UNARY_CASE
        default: RaiseError(qelErrUnexpected, Expression::Class());
        }
    }
    return top;
}

}  // namespace k10::expr
