#include "expr/term_program.h"
#include <vector>
#include "expr/expression.h"
#include "expr/term_arith.h"
#include "expr/term_ops.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;
using namespace k10::expr::arith;

namespace {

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

inline double Read(VarSet* set, int32_t letter, com::Ptr<VarSet>& keep) {
    if (!set) RaiseError(qelErrBadCallContext, Expression::Class());
    double d;
    if (set->KnownValueOf(static_cast<wchar_t>(letter), d)) return d;
    if (!keep) keep = com::Ptr<VarSet>(set);
    return set->ValueOf(static_cast<wchar_t>(letter));
}

}  // namespace

void TermProgram::Build(const Term& term) {
    const std::vector<TermNode>& nodes = term.nodes();
    const size_t n = nodes.size();
    // First a step per node, numbers that are a binary operation's right operand marked as
    // folded into it; then the steps joined in place, front to back.
    constexpr int32_t kFolded = -1;
    steps_.assign(n, Step{0, 0, 0.0});
    for (size_t i = 0; i < n; ++i) {
        steps_[i] = {nodes[i].op, nodes[i].op == opGetVar ? nodes[i].link : 0, nodes[i].number};
        if (IsBinary(nodes[i].op) && nodes[static_cast<size_t>(nodes[i].link)].op == opNumber)
            steps_[static_cast<size_t>(nodes[i].link)].kind = kFolded;
    }
    size_t out = 0;
    int32_t held = 0, most = 0;  // values below the top, counting the one below the first
    bool leaf = false;           // the last step is the node before, a number or variable alone
    for (size_t i = 0; i < n; ++i) {
        const TermNode& node = nodes[i];
        const Step step = steps_[i];
        Step* last = leaf ? &steps_[out - 1] : nullptr;
        leaf = false;
        if (step.kind == kFolded) continue;
        if (node.op == opNumber || node.op == opGetVar) {
            steps_[out++] = step;
            most = std::max(most, ++held);
            leaf = true;
        } else if (!IsBinary(node.op)) {
            if (last && last->kind == opGetVar && IsUnary(node.op)) last->kind = Kind(fVarFn, node.op);
            else steps_[out++] = step;
        } else if (const TermNode& right = nodes[static_cast<size_t>(node.link)]; right.op == opNumber) {
            if (last && last->kind == opGetVar)
                *last = {node.op == opRaise && right.number == 2 ? kVarSquared : Kind(fVarOpNum, node.op), last->letter,
                    right.number};
            else steps_[out++] = {Kind(fOpNumber, node.op), 0, right.number};
        } else if (last && last->kind == opNumber) {
            last->kind = Kind(fNumberOp, node.op);
            --held;
        } else if (last && last->kind == opGetVar) {
            last->kind = Kind(fVarOp, node.op);
            --held;
        } else {
            steps_[out++] = step;
            --held;
        }
    }
    steps_.resize(out);
    depth_ = most;
    built_ = true;
}

// Inlined into Run: a call costs more than the loop of a short term.
[[gnu::always_inline]] inline double TermProgram::Steps(VarSet* set, com::Ptr<VarSet>& keep, double* v) const {
    // top: the value on top; below it v[-1], v[-2], ... (the first value below holds what was below the first)
    double top = 0;
    for (const Step& s : steps_) {
        switch (s.kind) {
        case opNumber:
            *v++ = top;
            top = s.number;
            break;
        case opGetVar: {
            const double d = Read(set, s.letter, keep);
            *v++ = top;
            top = d;
            break;
        }
#define K10_BINARY_CASE(OP, F)                                             \
    case OP: top = F(top, *--v); break;                                    \
    case Kind(fOpNumber, OP): top = F(top, s.number); break;               \
    case Kind(fNumberOp, OP): top = F(s.number, top); break;               \
    case Kind(fVarOp, OP): top = F(Read(set, s.letter, keep), top); break; \
    case Kind(fVarOpNum, OP): {                                            \
        const double d = F(Read(set, s.letter, keep), s.number);           \
        *v++ = top;                                                        \
        top = d;                                                           \
        break;                                                             \
    }
#define K10_UNARY_CASE(OP, F)                          \
    case OP: top = F(top); break;                      \
    case Kind(fVarFn, OP): {                           \
        const double d = F(Read(set, s.letter, keep)); \
        *v++ = top;                                    \
        top = d;                                       \
        break;                                         \
    }
            K10_TERM_OPERATIONS(K10_OPERATION_CASE)
#undef K10_BINARY_CASE
#undef K10_UNARY_CASE
        case kVarSquared: {
            const double d = Finite(Squared(Read(set, s.letter, keep)));
            *v++ = top;
            top = d;
            break;
        }
        default: RaiseError(qelErrUnexpected, Expression::Class());
        }
    }
    return top;
}

double TermProgram::Run(VarSet* set, com::Ptr<VarSet>& keep) const {
    if (depth_ <= kShallow) {
        double room[kShallow];
        return Steps(set, keep, room);
    }
    std::vector<double> room(static_cast<size_t>(depth_));
    return Steps(set, keep, room.data());
}

}  // namespace k10::expr
