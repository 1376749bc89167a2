// Expression: one node of a term tree (an operation with up to two operands, a number or a
// variable letter), and the term's parse, evaluation and text.
#pragma once
#include <string>
#include <string_view>
#include "com/ptr.h"
#include "com/variant.h"
#include "expr/expr_enums.h"
#include "frame/libobject.h"

namespace k10::expr {

class VarSet;

class Expression : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Expression";
    static const com::ClassInfo& Class();
    Expression();
    ~Expression() override;

    // Drops the operands; the node becomes the number 0. VarSet stays.
    void Clear();
    // Parses term into this node.
    void SetEString(std::wstring_view term);
    // The term built back from the tree.
    std::wstring EString() const;
    // Evaluates the tree (Value get).
    double Evaluate() const;
    // Makes the node the number d itself (Value let).
    void SetValue(double d);
    // Classifies the token at the start of a text, or maps an operation to its text or priority.
    static com::Variant Transform(const VARIANT& source, TransMode mode);

    VarSet* varSet() const { return varSet_.get(); }
    // Stores set (may be null) on this node and every node below it.
    void SetVarSet(VarSet* set);

private:
    friend class Parser;
    friend class Evaluator;
    friend class TextBuilder;

    com::Ptr<Expression> NewSubExpression() const;

    int32_t op_ = opNumber;
    double number_ = 0;
    std::wstring letter_;  // the term text of a variable node
    com::Ptr<Expression> left_, right_;
    com::Ptr<VarSet> varSet_;
};

}  // namespace k10::expr
