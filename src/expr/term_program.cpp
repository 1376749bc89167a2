#include "expr/term_program.h"
#include <algorithm>
#include <vector>
#include "expr/expression.h"
#include "expr/term_ops.h"
#include "expr/term_steps.h"
#include "expr/varset.h"
#include "frame/errors.h"
#include "frame/stackguard.h"

namespace k10::expr {

using namespace k10::frame;
using namespace k10::expr::steps;

double steps::LookUp(VarSet* set, int32_t letter, com::Ptr<VarSet>& keep) {
    // A variable defined by a term evaluates it here: the one way evaluation goes deeper.
    CheckStack();
    if (!set) RaiseError(qelErrBadCallContext, Expression::Class());
    if (!keep) keep = com::Ptr<VarSet>(set);
    const volatile double value = set->ValueOf(static_cast<wchar_t>(letter));  // a double, as every value read
    return value;
}

void TermProgram::Build(const Term& term) {
    const std::vector<TermNode>& nodes = term.nodes();
    const size_t n = nodes.size();
    // First a step per node, numbers that are a binary operation's right operand marked as
    // folded into it; then the steps joined in place, front to back.
    constexpr int32_t kFolded = -1;
    steps_.assign(n, Step{.kind = 0, .letter = 0, .number = 0.0});
    for (size_t i = 0; i < n; ++i) {
        steps_[i] = {.kind = nodes[i].op,
            .letter = static_cast<uint16_t>(nodes[i].op == opGetVar ? nodes[i].link : 0),
            .number = nodes[i].number};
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
                *last = {.kind = node.op == opRaise && right.number == 2 ? kVarSquared : Kind(fVarOpNum, node.op),
                    .letter = last->letter,
                    .number = right.number};
            else steps_[out++] = {.kind = Kind(fOpNumber, node.op), .letter = 0, .number = right.number};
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
    MarkRepeatedReads();
    depth_ = most;
    built_ = true;
}

void TermProgram::MarkRepeatedReads() {
    std::vector<uint16_t> kept;  // the letters whose values a run keeps, by their place
    for (Step& s : steps_) {
        if (!ReadsVariable(s.kind)) continue;
        const auto at = std::find(kept.begin(), kept.end(), s.letter);
        if (at != kept.end()) {
            s.seen = static_cast<uint8_t>(at - kept.begin());
            s.again = true;
        } else if (kept.size() < kSeen) {
            s.seen = static_cast<uint8_t>(kept.size());
            kept.push_back(s.letter);
        } else {
            s.seen = kSeen;
        }
    }
}

}  // namespace k10::expr
