// A parsed term as plain data: the nodes of its tree in one vector, in the order of evaluation
// (a node after its operands, a binary operation's right operand before its left one), so that
// evaluating is one pass over the vector and releasing frees one block, whatever the depth.
// An operation's left operand is the node right before it; a binary operation's right operand
// is the node at its link.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "expr/expr_enums.h"

namespace k10::expr {

class VarSet;

struct TermNode {
    int32_t op;     // QelMathOperation
    int32_t link;   // a binary operation: index of its right operand; a variable: its letter
    double number;  // a number: its value
};

class Term {
public:
    // An empty term reads as the number 0.
    bool empty() const { return nodes_.empty(); }
    void Clear();
    // The number d itself: one node, or 0 - |d| for a negative d (the tree its text parses to).
    void SetNumber(double d);
    // The value: variables are read from set (none: qelErrBadCallContext at the first variable
    // reached); the right operand is evaluated before the left one.
    double Evaluate(VarSet* set) const;
    // The value of a term that is a constant of the shapes that Value let makes (none, a number,
    // 0 minus a number): true with the value that Evaluate gives in out.
    bool Constant(double& out) const {
        if (nodes_.size() == 1 && nodes_[0].op == opNumber) {
            out = nodes_[0].number;
            return true;
        }
        return OtherConstant(out);
    }
    // The term built back from the tree, without brackets.
    std::wstring Text() const;

    const std::vector<TermNode>& nodes() const { return nodes_; }
    int32_t root() const { return static_cast<int32_t>(nodes_.size()) - 1; }
    // A node's left operand (the argument of a function or a group).
    static int32_t LeftOf(int32_t node) { return node - 1; }

private:
    bool OtherConstant(double& out) const;  // Constant() of the other shapes

    friend class TermBuilder;
    friend class ParsedOnce;

    std::vector<TermNode> nodes_;
    int32_t stack_ = 0;  // the most values that evaluation holds at once
};

}  // namespace k10::expr
