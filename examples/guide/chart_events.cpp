// NewFnc hands the entry's values to the handler: a handler that wants another sweep changes the
// entry's properties (here its Interval), which Draw reads after NewFnc has returned.
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "guide_chart.h"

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
    OneEntryChart c;
    MakeChart(global.get(), L"guide", L"x^2", -1, 1, -1, 1, 0.5, c);
    IDispatch* chart = c.chart.object();

    ChartSink sink(c.entry.object());
    {
        Connection events(chart, DIID_Korvel10_ChartEvents, sink);
        std::printf("Draw:\n");
        Call(chart, K10_DISPID_Chart_Draw, DISPATCH_METHOD);
        std::printf("  %d points\n", sink.points);
        sink.widen = true;
        sink.points = 0;
        std::printf("Draw with a NewFnc handler that changes the entry:\n");
        Call(chart, K10_DISPID_Chart_Draw, DISPATCH_METHOD);
        std::printf("  %d points\n", sink.points);
    }
    DeleteChart(c);
}

}  // namespace

int main() { return RunExample("chart_events", Run); }
