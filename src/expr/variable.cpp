#include "expr/variable.h"
#include "com/call.h"
#include "expr/expression.h"
#include "expr/varset.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& Variable::Class() {
    using namespace com;
    static const ClassInfo ci{
        L"Variable", guids::kClsidVariable, guids::kIidVariable, GUID_NULL, 0,
        {
            {L"Delete", 1, Kind::Method, tVoid, {}, [](Call& c) { c.self<Variable>().Delete(); },
             L"Deletes the variable"},
            {L"Expression", 2, Kind::Get, tObj(L"Expression"), {},
             [](Call& c) { c.ret(Variant(c.self<Variable>().expression()->disp())); },
             L"The expression that defines the variable's value"},
            {L"Expression", 2, Kind::Set, tVoid, {{L"RHS", tObj(L"Expression")}},
             [](Call& c) { c.self<Variable>().SetExpression(c.obj(0)); },
             L"The expression that defines the variable's value"},
            {L"Name", 3, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<Variable>().Name()))); },
             L"The variable's one-character name"},
            {L"Name", 3, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<Variable>().SetName(c.str(0)); },
             L"The variable's one-character name"},
            {L"Parent", 4, Kind::Get, tObj(L"VarSet"), {},
             [](Call& c) { c.ret(Variant(c.self<Variable>().Parent()->disp())); }, L"The variable's set"},
            {L"Value", DISPID_VALUE, Kind::Get, tR8, {}, [](Call& c) { c.ret(c.self<Variable>().Value()); },
             L"The value of the variable's expression"},
            {L"Value", DISPID_VALUE, Kind::Let, tVoid, {{L"RHS", tR8}},
             [](Call& c) { c.self<Variable>().SetValue(c.r8(0)); }, L"Makes the variable a constant"},
        },
        {}, L"A variable of a set: a one-character name and an expression", nullptr};
    return ci;
}

Variable::Variable() : LibObject(Class()), expression_(com::New<Expression>()) {}

Variable::~Variable() = default;

void Variable::SetParent(VarSet* parent) {
    if (parent_ || !parent) Raise(qelErrUnexpected);
    parent_ = com::Ptr<VarSet>(parent);
    expression_->SetVarSet(parent);
}

void Variable::Delete() {
    CheckNotDeleted();
    com::Ptr<Variable> keep(this);
    MarkDeleted();
    try {
        if (parent_) parent_->RemoveByTag(tag());
    } catch (...) {
    }
    parent_.reset();
    expression_.reset();
}

void Variable::SetExpression(IDispatch* e) {
    if (!e) Raise(qelErrBadPropValue);
    Expression* o = com::As<Expression>(e);
    if (!o) RaiseRuntime(13);
    com::Ptr<Expression> expr(o);
    expr->SetVarSet(parent_.get());
    expression_ = std::move(expr);
}

void Variable::SetName(std::wstring_view name) {
    if (name.size() != 1) Raise(qelErrBadPropValue);
    if (parent_ && parent_->FindByName(name)) Raise(qelErrItemAlreadyExists);
    name_ = std::wstring(1, name[0]);
}

double Variable::Value() const {
    CheckNotDeleted();
    com::Ptr<Expression> e = expression_;
    return e->Evaluate();
}

void Variable::SetValue(double d) {
    expression_->SetValue(d);
}

}  // namespace k10::expr
