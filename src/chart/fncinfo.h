// FncInfo: one function entry of a chart: its term, the sampled x range, the y range it needs
// and the sampling step.
#pragma once
#include <string>
#include <string_view>
#include "com/ptr.h"
#include "frame/libobject.h"

namespace k10::expr {
class Expression;
}

namespace k10::chart {

class FncInfos;

class FncInfo : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"FncInfo";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idDelete = 1,
        idExpression = 2,
        idInterval = 3,
        idName = 4,
        idParent = 5,
        idXHigh = 6,
        idXLow = 7,
        idYHigh = 8,
        idYLow = 9
    };
    FncInfo();
    ~FncInfo() override;

    void Delete();
    expr::Expression* expression() const { return expression_.get(); }
    // e is our Expression (null for Nothing, which is refused); it is bound to the chart's set.
    void SetExpression(expr::Expression* e);
    double Interval() const { return interval_; }
    void SetInterval(double d) { interval_ = d; }
    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring_view name);
    FncInfos* Parent() const { return parent_.get(); }
    double XHigh() const { return xHigh_; }
    void SetXHigh(double d) { xHigh_ = d; }
    double XLow() const { return xLow_; }
    void SetXLow(double d) { xLow_ = d; }
    double YHigh() const { return yHigh_; }
    void SetYHigh(double d) { yHigh_ = d; }
    double YLow() const { return yLow_; }
    void SetYLow(double d) { yLow_ = d; }

    // Joins the list once and binds the expression to the chart's set.
    void SetParent(FncInfos* parent);

private:
    void Bind();

    com::Ptr<expr::Expression> expression_;
    double interval_ = 0, xHigh_ = 0, xLow_ = 0, yHigh_ = 0, yLow_ = 0;
    std::wstring name_;
    com::Ptr<FncInfos> parent_;
};

}  // namespace k10::chart
