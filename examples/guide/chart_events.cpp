// NewFnc hands the entry's values to the handler: a handler that wants another sweep changes the
// entry's properties (here its Interval), which Draw reads after NewFnc has returned.
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "com_client.h"
#include "korvel10.h"

using namespace k10example;

namespace {

class ChartSink : public Sink {
public:
    explicit ChartSink(IDispatch* entry) : Sink(DIID_Korvel10_ChartEvents), entry_(entry) {}
    bool widen = false;
    int points = 0;

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_ChartEvents_NewFnc && args.size() == 6) {
            std::printf("  NewFnc: %ls, x from %g to %g in steps of %g\n", args[0]->bstrVal, args[2]->dblVal, args[1]->dblVal,
                args[5]->dblVal);
            if (widen) {
                Var step(1.0);
                Call(entry_, K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&step.v});
                std::printf("  the handler sets the entry's Interval to 1\n");
            }
        } else if (id == K10_DISPID_ChartEvents_NewPoint && args.size() == 2) {
            ++points;
            std::printf("    NewPoint x = %g\n", args[0]->dblVal);
        }
    }

private:
    IDispatch* entry_;
};

void Run() {
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    Var charts, sets, chart, set, entries, entry, expression;
    Call(global.get(), K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global.get(), K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var name(L"guide");
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&name.v}, &chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&name.v}, &set.v);
    Var setRef(set.object());
    Call(chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Call(chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);
    Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&name.v}, &entry.v);
    Call(entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
    Var term(L"x^2"), xLow(-1.0), xHigh(1.0), yLow(-1.0), yHigh(1.0), step(0.5);
    Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&term.v});
    Call(entry.object(), K10_DISPID_FncInfo_XLow, DISPATCH_PROPERTYPUT, {&xLow.v});
    Call(entry.object(), K10_DISPID_FncInfo_XHigh, DISPATCH_PROPERTYPUT, {&xHigh.v});
    Call(entry.object(), K10_DISPID_FncInfo_YLow, DISPATCH_PROPERTYPUT, {&yLow.v});
    Call(entry.object(), K10_DISPID_FncInfo_YHigh, DISPATCH_PROPERTYPUT, {&yHigh.v});
    Call(entry.object(), K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&step.v});

    ChartSink sink(entry.object());
    {
        Connection c(chart.object(), DIID_Korvel10_ChartEvents, sink);
        std::printf("Draw:\n");
        Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
        std::printf("  %d points\n", sink.points);
        sink.widen = true;
        sink.points = 0;
        std::printf("Draw with a NewFnc handler that changes the entry:\n");
        Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
        std::printf("  %d points\n", sink.points);
    }
    Call(chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
}

}  // namespace

int main() {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int rc = 0;
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_events: %s\n", e.what());
        rc = 1;
    }
    CoUninitialize();
    return rc;
}
