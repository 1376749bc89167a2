// Expression: a function term (EString let parses it into a plain tree of nodes, Term), its
// evaluation and its text. The nodes below the root are no objects of their own: no member
// reaches them.
#pragma once
#include <string>
#include <string_view>
#include "com/ptr.h"
#include "com/variant.h"
#include "expr/expr_enums.h"
#include "expr/term.h"
#include "expr/term_program.h"
#include "frame/libobject.h"

namespace k10::expr {

class VarSet;

class Expression final : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Expression";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idValue = DISPID_VALUE, idClear = 1, idEString = 2, idTransform = 3, idVarSet = 4 };
    Expression();
    ~Expression() override;

    // Drops the term; the value becomes 0. VarSet stays.
    void Clear();
    // Parses term; on failure the term is 0.
    void SetEString(std::wstring_view term);
    // The term built back from the tree.
    std::wstring EString() const;
    // Evaluates the tree (Value get).
    double Value() const;
    // Makes the term the number d itself (Value let); a d that is no finite number is runtime
    // error 6.
    void SetValue(double d);
    // Classifies the token at the start of a text, or maps an operation to its text or priority.
    static com::Variant Transform(const VARIANT& source, TransMode mode);

    VarSet* varSet() const { return varSet_.get(); }
    // The set (may be null) that the term's variables are looked up in.
    void SetVarSet(VarSet* set);
    const Term& term() const { return term_; }

private:
    Term term_;
    mutable TermProgram program_;  // term_ compiled at its first evaluation
    com::Ptr<VarSet> varSet_;
};

}  // namespace k10::expr
