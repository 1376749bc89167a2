// A bound term compiled into steps: the nodes of the term with a number operand folded into its
// operation and a variable read into the operation it feeds, so that the common pairs (x^2,
// 2*..., x+1) run as one step. The operations run in the nodes' order with the same checks and
// roundings as Term::Evaluate (on x87 too: the top value is stored as a double after each step,
// as there), so the value and the errors are the same to the bit.
#pragma once
#include <cstdint>
#include <vector>
#include "com/ptr.h"
#include "expr/term.h"

namespace k10::expr {

class VarSet;

class TermProgram {
public:
    struct Step {
        int32_t kind;        // the node's operation, or a fused form of a binary one (term_steps.h)
        uint16_t letter;     // a variable read by the step
        uint8_t seen = 0;    // where a run keeps the variable's value (kSeen: not kept)
        bool again = false;  // an earlier step reads the same variable: its value is taken from there
        double number;       // a number pushed or used by the step
    };
    // The most variables whose values a run keeps for the steps that read them again.
    static constexpr int32_t kSeen = 32;

    // Compiled from term's nodes; term's later changes need another Build.
    void Build(const Term& term);
    void Clear() {
        steps_.clear();
        built_ = false;
    }
    bool built() const { return built_; }
    // Term::Evaluate(set) of the term built from. A variable that has to be looked up (a letter
    // not known yet, a variable defined by a term) takes a reference to set into keep first.
    // Inline, in expr/term_program_run.h: include it where Run is called.
    double Run(VarSet* set, com::Ptr<VarSet>& keep) const;

    const std::vector<Step>& steps() const { return steps_; }

private:
    static constexpr int32_t kShallow = 32;  // the most values below the top held on the stack
    double Steps(VarSet* set, com::Ptr<VarSet>& keep, double* room) const;
    void MarkRepeatedReads();

    std::vector<Step> steps_;
    int32_t depth_ = 0;  // the most values held below the top at once
    bool built_ = false;
};

}  // namespace k10::expr
