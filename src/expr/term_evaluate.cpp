// Evaluation of a term: one pass over its nodes in their order with a stack of values.
#include <cmath>
#include <vector>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/term.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

double Finite(double r) {
    if (!std::isfinite(r)) RaiseRuntime(6);
    return r;
}

double Binary(int32_t op, double l, double r) {
    switch (op) {
    case opAdd: return Finite(l + r);
    case opSub: return Finite(l - r);
    case opMulti: return Finite(l * r);
    case opDivi:
        if (r == 0) RaiseRuntime(l == 0 ? 6 : 11);
        return Finite(l / r);
    default:  // opRaise
        if (l < 0 && r != std::floor(r)) RaiseRuntime(5);
        if (l == 0 && r < 0) RaiseRuntime(11);
        return Finite(std::pow(l, r));
    }
}

double Unary(int32_t op, double x) {
    switch (op) {
    case opAmount: return std::fabs(x);
    case opSqr:
        if (x < 0) RaiseRuntime(5);
        return std::sqrt(x);
    case opExp: return Finite(std::exp(x));
    case opLog:
        if (x <= 0) RaiseRuntime(5);
        return std::log(x);
    case opSin: return std::sin(x);
    case opCos: return std::cos(x);
    case opTan: return Finite(std::tan(x));
    default: return std::atan(x);  // opAtn
    }
}

}  // namespace

void Term::Clear() {
    nodes_.clear();
    stack_ = 0;
}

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

double Term::Evaluate(VarSet* set) const {
    if (nodes_.empty()) return 0;
    constexpr int32_t kLocal = 32;
    double local[kLocal];
    std::vector<double> more;
    double* values = local;
    if (stack_ > kLocal) {
        more.resize(static_cast<size_t>(stack_));
        values = more.data();
    }
    size_t n = 0;  // values on the stack
    for (const TermNode& node : nodes_) {
        switch (node.op) {
        case opNumber: values[n++] = node.number; break;
        case opGetVar: {
            if (!set) RaiseError(qelErrBadCallContext, Expression::Class());
            const wchar_t letter = static_cast<wchar_t>(node.link);
            values[n++] = set->ValueOf(std::wstring_view(&letter, 1));
            break;
        }
        case opAdd:
        case opSub:
        case opMulti:
        case opDivi:
        case opRaise: {
            const double left = values[--n];
            values[n - 1] = Binary(node.op, left, values[n - 1]);
            break;
        }
        case opAmount:
        case opSqr:
        case opExp:
        case opLog:
        case opSin:
        case opCos:
        case opTan:
        case opAtn: values[n - 1] = Unary(node.op, values[n - 1]); break;
        default: RaiseError(qelErrUnexpected, Expression::Class());
        }
    }
    return values[0];
}

}  // namespace k10::expr
