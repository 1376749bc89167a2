// A chart of one entry with a variable set of its own, for the chart examples of the guide.
#pragma once
#include "com_client.h"
#include "korvel10.h"

namespace k10example {

struct OneEntryChart {
    Var chart, set, entry;
};

// Adds the chart and the set NAME and the entry NAME with TERM over x from xLow to xHigh in
// steps of step, y from yLow to yHigh.
inline void MakeChart(IDispatch* global, const wchar_t* name, const wchar_t* term, double xLow, double xHigh, double yLow,
    double yHigh, double step, OneEntryChart& out) {
    Var charts, sets, entries, expression;
    Call(global, K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global, K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var n(name);
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&n.v}, &out.chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&n.v}, &out.set.v);
    Var setRef(out.set.object());
    Call(out.chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Call(out.chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);
    Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&n.v}, &out.entry.v);
    Call(out.entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
    Var t(term), xl(xLow), xh(xHigh), yl(yLow), yh(yHigh), st(step);
    Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&t.v});
    Call(out.entry.object(), K10_DISPID_FncInfo_XLow, DISPATCH_PROPERTYPUT, {&xl.v});
    Call(out.entry.object(), K10_DISPID_FncInfo_XHigh, DISPATCH_PROPERTYPUT, {&xh.v});
    Call(out.entry.object(), K10_DISPID_FncInfo_YLow, DISPATCH_PROPERTYPUT, {&yl.v});
    Call(out.entry.object(), K10_DISPID_FncInfo_YHigh, DISPATCH_PROPERTYPUT, {&yh.v});
    Call(out.entry.object(), K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&st.v});
}

// Deletes the chart and its set.
inline void DeleteChart(OneEntryChart& c) {
    Call(c.chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(c.set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
}

}  // namespace k10example
