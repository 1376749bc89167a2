// Variable: a one-character name whose value is the value of its own expression.
#pragma once
#include "com/ptr.h"
#include "expr/expression.h"
#include "frame/libobject.h"

namespace k10::expr {

class Expression;
class VarSet;

class Variable final : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Variable";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idValue = DISPID_VALUE, idDelete = 1, idExpression = 2, idName = 3, idParent = 4 };
    Variable();
    ~Variable() override;

    void Delete();
    Expression* expression() const { return expression_.get(); }
    // e is our Expression (null for Nothing, which is refused).
    void SetExpression(Expression* e);
    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring_view name);
    VarSet* Parent() const { return parent_.get(); }
    double Value() const;
    void SetValue(double d);
    // The value without evaluating when the term is a constant (what Value let makes): true
    // with the value in out.
    bool ConstantValue(double& out) const { return expression_ && expression_->term().Constant(out); }

    void SetParent(VarSet* parent);

private:
    com::Ptr<Expression> expression_;
    std::wstring name_;
    com::Ptr<VarSet> parent_;
};

}  // namespace k10::expr
