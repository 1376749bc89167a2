#include "expr/variable.h"
#include "com/adapt.h"
#include "expr/expression.h"
#include "expr/varset.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& Variable::Class() {
    using namespace com;
    // Built on the first call and shared by all variables; the constructor hands it to LibObject.
    static const ClassInfo ci{kTypeName, guids::kClsidVariable, guids::kIidVariable, GUID_NULL, 0,
        {
            Method<&Variable::Delete>(L"Delete", idDelete,
                L"Deletes the variable and removes it from its set; afterwards every member raises qelErrAwaitTerm"),
            Property<&Variable::expression, &Variable::SetExpression, Kind::Set>(L"Expression", idExpression,
                L"Returns the Expression that defines the value; give it a term through its EString",
                L"Makes an Expression (shared, not copied) define the value; qelErrBadPropValue for Nothing"),
            Property<&Variable::Name, &Variable::SetName>(L"Name", idName,
                L"The variable's one-character name (case matters: x and X differ)",
                L"Renames the variable; qelErrBadPropValue for another length, qelErrItemAlreadyExists for a name in use"),
            Get<&Variable::Parent>(L"Parent", idParent, L"Returns the VarSet that holds the variable"),
            Property<&Variable::Value, &Variable::SetValue>(L"Value", idValue,
                L"Returns the value of the variable's expression, evaluated at each read (default member)",
                L"Makes the variable a constant, replacing its term"),
        },
        {}, L"A variable of a set: a one-character name and an expression that gives its value; made by VarSet.Add or Item",
        nullptr};
    return ci;
}

Variable::Variable() : LibObject(Class()), expression_(com::New<Expression>()) {}

Variable::~Variable() = default;

void Variable::SetParent(VarSet* parent) {
    // A variable is attached once: a second set is refused while parent_ is held.
    if (parent_ || !parent) Raise(qelErrUnexpected);
    parent_ = com::Ptr<VarSet>(parent);
    expression_->SetVarSet(parent);
}

void Variable::Delete() {
    CheckNotDeleted();
    // Leaving the set may drop the last outside reference, and expression_ is still used after
    // that. Marking comes first, so a call arriving meanwhile already finds the variable deleted.
    com::Ptr<Variable> keep(this);
    MarkDeleted();
    LeaveParent(parent_);
    expression_.reset();
}

void Variable::SetExpression(Expression* e) {
    if (!e) Raise(qelErrBadPropValue);
    com::Ptr<Expression> expr(e);
    expr->SetVarSet(parent_.get());
    // Replaced last, so an error from SetVarSet leaves the old Expression in place.
    expression_ = std::move(expr);
}

void Variable::SetName(std::wstring_view name) {
    if (name.size() != 1) Raise(qelErrBadPropValue);
    if (parent_ && parent_->FindByName(name)) Raise(qelErrItemAlreadyExists);
    // Follows both checks, so a refused name changes nothing in the set or here.
    if (parent_) parent_->ForgetLetters();
    name_ = std::wstring(1, name[0]);
}

double Variable::Value() const {
    CheckNotDeleted();
    // Holds the Expression through its evaluation, even if expression_ is replaced or reset
    // meanwhile.
    com::Ptr<Expression> e = expression_;
    return e->Value();
}

// Changes the Expression itself, so whoever shares it sees the new constant too.
void Variable::SetValue(double d) { expression_->SetValue(d); }

}  // namespace k10::expr
