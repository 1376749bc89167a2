/*
 * Implements a chart's function entry: a named expression together with its ranges and sampling
 * step. The expression works with the variable set of the chart that owns the entry's collection,
 * so joining a collection and replacing the expression both go through Bind. Deleting the entry
 * takes it out of its collection and drops the expression.
 */
#include "chart/fncinfo.h"
#include "chart/chart.h"
#include "chart/fncinfos.h"
#include "com/adapt.h"
#include "expr/expression.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& FncInfo::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidFncInfo, guids::kIidFncInfo, GUID_NULL, 0,
        {
            Method<&FncInfo::Delete>(L"Delete", idDelete,
                L"Deletes the entry and removes it from its chart; afterwards every member raises qelErrAwaitTerm"),
            Property<&FncInfo::expression, &FncInfo::SetExpression, Kind::Set>(L"Expression", idExpression,
                L"Returns the Expression of the function of x; set its term through EString",
                L"Makes another Expression the function; qelErrBadPropValue for Nothing"),
            Property<&FncInfo::Interval, &FncInfo::SetInterval>(L"Interval", idInterval,
                L"The sampling step in x; a step that does not advance x makes Draw raise runtime error 6",
                L"Sets the sampling step in x"),
            Property<&FncInfo::Name, &FncInfo::SetName>(L"Name", idName, L"The entry's name, unique within the chart",
                L"Renames the entry; qelErrItemAlreadyExists for a name in use"),
            Get<&FncInfo::Parent>(L"Parent", idParent, L"Returns the FncInfos collection that holds the entry"),
            Property<&FncInfo::XHigh, &FncInfo::SetXHigh>(L"XHigh", idXHigh, L"The upper end of the sampled x range",
                L"Sets the upper end of the sampled x range"),
            Property<&FncInfo::XLow, &FncInfo::SetXLow>(L"XLow", idXLow, L"The lower end of the sampled x range",
                L"Sets the lower end of the sampled x range"),
            Property<&FncInfo::YHigh, &FncInfo::SetYHigh>(L"YHigh", idYHigh,
                L"The upper end of the y range shown for the function", L"Sets the upper end of the y range shown"),
            Property<&FncInfo::YLow, &FncInfo::SetYLow>(L"YLow", idYLow, L"The lower end of the y range shown for the function",
                L"Sets the lower end of the y range shown"),
        },
        {}, L"A function entry of a chart: its term, x range, y range and sampling step; made by FncInfos.Add", nullptr};
    return ci;
}

// The entry holds an Expression from the start, so Bind can use expression_ without a null test.
FncInfo::FncInfo() : LibObject(Class()), expression_(com::New<expr::Expression>()) {}

FncInfo::~FncInfo() = default;

// An entry outside a collection, or in one without a chart, gives its expression a null variable
// set.
void FncInfo::Bind() {
    Chart* chart = parent_ ? parent_->Parent() : nullptr;
    expression_->SetVarSet(chart ? chart->varSet() : nullptr);
}

void FncInfo::SetParent(FncInfos* parent) {
    // Raises while a parent is set, even if the same collection is passed again.
    if (parent_) Raise(qelErrUnexpected);
    parent_ = com::Ptr<FncInfos>(parent);
    Bind();
}

void FncInfo::Delete() {
    CheckNotDeleted();
    // Leaving the parent can release the last other reference to this entry; keep holds it alive
    // until expression_ has been reset.
    com::Ptr<FncInfo> keep(this);
    MarkDeleted();
    LeaveParent(parent_);
    expression_.reset();
}

void FncInfo::SetExpression(expr::Expression* e) {
    if (!e) Raise(qelErrBadPropValue);
    com::Ptr<expr::Expression> keep(e);
    // After the swap keep holds the old expression, so it can be put back if Bind throws and is
    // released only once Bind has succeeded.
    std::swap(expression_, keep);
    try {
        Bind();
    } catch (...) {
        std::swap(expression_, keep);
        throw;
    }
}

void FncInfo::SetName(std::wstring_view name) {
    // The test comes before the assignment, so a refused name leaves the old one in place. Without
    // a parent there are no other entries to compare with and the name is taken unchecked.
    if (parent_ && parent_->FindByName(name)) Raise(qelErrItemAlreadyExists);
    name_.assign(name);
}

}  // namespace k10::chart
