// Running a term's program: inline in its caller (Expression::Value), where a call of its own
// costs more than the steps of a short term.
#pragma once
#include <vector>
#include "expr/expression.h"
#include "expr/term_arith.h"
#include "expr/term_ops.h"
#include "expr/term_program.h"
#include "expr/term_steps.h"
#include "frame/errors.h"

namespace k10::expr {

[[gnu::always_inline]] inline double TermProgram::Steps(VarSet* set, com::Ptr<VarSet>& keep, double* v) const {
    using namespace k10::expr::arith;
    using namespace k10::expr::steps;
    using frame::qelErrUnexpected;
    using frame::RaiseError;
    // Variables' values as the steps first read them, for the steps that read them again (reading
    // has no effects, so the value stays the same for the run); the last place takes the others.
    double seen[kSeen + 1];
    auto read = [&](const Step& s) __attribute__((always_inline)) {
        if (s.again) return seen[s.seen];
        return seen[s.seen] = Read(set, s.letter, keep);
    };
    // top: the value on top; below it v[-1], v[-2], ... (the first value below holds what was below the first)
    double top = 0;
    for (const Step& s : steps_) {
        switch (s.kind) {
        case opNumber:
            *v++ = top;
            top = s.number;
            break;
        case opGetVar: {
            const double d = read(s);
            *v++ = top;
            top = d;
            break;
        }
#define K10_BINARY_CASE(OP, F)                               \
    case OP: top = F(top, *--v); break;                      \
    case Kind(fOpNumber, OP): top = F(top, s.number); break; \
    case Kind(fNumberOp, OP): top = F(s.number, top); break; \
    case Kind(fVarOp, OP): top = F(read(s), top); break;     \
    case Kind(fVarOpNum, OP): {                              \
        const double d = F(read(s), s.number);               \
        *v++ = top;                                          \
        top = d;                                             \
        break;                                               \
    }
#define K10_UNARY_CASE(OP, F)                       \
    case OP: top = F(top); break;                   \
    case Kind(fVarFn, OP): {                        \
        const double d = F(VariableValue{read(s)}); \
        *v++ = top;                                 \
        top = d;                                    \
        break;                                      \
    }
            K10_TERM_OPERATIONS(K10_OPERATION_CASE)
#undef K10_BINARY_CASE
#undef K10_UNARY_CASE
        case kVarSquared: {
            const double d = Finite(Squared(read(s)));
            *v++ = top;
            top = d;
            break;
        }
        default: RaiseError(qelErrUnexpected, Expression::Class());
        }
    }
    return top;
}

[[gnu::always_inline]] inline double TermProgram::Run(VarSet* set, com::Ptr<VarSet>& keep) const {
    if (depth_ <= kShallow) {
        double room[kShallow];
        return Steps(set, keep, room);
    }
    std::vector<double> room(static_cast<size_t>(depth_));
    return Steps(set, keep, room.data());
}

}  // namespace k10::expr
