// Events in C++: a Counter and a Chart of the registered library, created from their CLSIDs and
// called early bound through the DISPIDs of the generated header korvel10.h; their events
// reach small sinks advised on the objects' connection points. The chart's NewPoint handler
// calls back into the chart (AbortDraw) to end an entry early. Exit status 0 on success.
#include <windows.h>
#include <ocidl.h>
// clang-format off
#include <initguid.h>  // defines the header's GUIDs in this file
// clang-format on
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include "korvel10.h"
#include "com_client.h"

namespace {

using namespace k10example;

class CounterSink : public Sink {
public:
    CounterSink() : Sink(DIID_Korvel10_CounterEvents) {}

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_CounterEvents_ValueChanged && args.size() == 2)
            std::printf("  ValueChanged: %ld -> %ld\n", args[1]->lVal, args[0]->lVal);
    }
};

// Counts points twice: points runs over the whole Draw, while entry_ starts again with each NewFnc
// and decides when the current entry is cut off.
class ChartSink : public Sink {
public:
    explicit ChartSink(IDispatch* chart) : Sink(DIID_Korvel10_ChartEvents), chart_(chart) {}
    int points = 0;

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_ChartEvents_NewFnc && args.size() == 6) {
            std::printf("  NewFnc: %ls from x = %g to %g in steps of %g\n", args[0]->bstrVal, args[2]->dblVal, args[1]->dblVal,
                args[5]->dblVal);
            entry_ = 0;
            // Chooses the entry to cut off by its text: x^2/4-1 contains ^ and gets a limit of 4,
            // SIN(x) gets -1, which entry_ never equals because it is at least 1 when compared.
            abortAfter_ = std::wstring(args[0]->bstrVal).find(L'^') != std::wstring::npos ? 4 : -1;
        } else if (id == K10_DISPID_ChartEvents_NewPoint && args.size() == 2) {
            ++points;
            // The increment sits in the condition and so runs for every point, although only the
            // first three are printed; the limit below depends on it.
            if (++entry_ <= 3) std::printf("    NewPoint (%g, %.4f)\n", args[0]->dblVal, args[1]->dblVal);
            if (entry_ == abortAfter_) {
                std::printf("    ... AbortDraw after %d points of this entry\n", entry_);
                // Calls back into the chart while its Draw is still waiting for this handler. The
                // comparison is for equality, so the request goes out once per entry even if more
                // points arrive.
                Call(chart_, K10_DISPID_Chart_AbortDraw, DISPATCH_METHOD);
            }
        }
    }

private:
    // Borrowed, not counted: ChartDemo declares the variable that owns the chart before the sink,
    // so the chart outlives it.
    IDispatch* chart_;
    int entry_ = 0, abortAfter_ = -1;
};

void CounterDemo() {
    std::printf("Counter (CLSID_Korvel10_Counter), its ValueChanged event:\n");
    Ref<IDispatch> counter = Create(CLSID_Korvel10_Counter, DIID_Korvel10_Counter);
    CounterSink sink;
    {
        // The inner block ends the connection before the reference count is checked below.
        Connection c(counter.get(), DIID_Korvel10_CounterEvents, sink);
        // The L suffixes are needed: a plain int converts equally well to Var's double and long
        // constructors, and the call would be ambiguous.
        Var ten(10L), three(3L), value;
        Call(counter.get(), K10_DISPID_Counter_Value, DISPATCH_PROPERTYPUT, {&ten.v});
        Call(counter.get(), K10_DISPID_Counter_Increment, DISPATCH_METHOD, {&three.v});
        Call(counter.get(), K10_DISPID_Counter_Decrement, DISPATCH_METHOD);  // by the default 1
        Call(counter.get(), K10_DISPID_Counter_Value, DISPATCH_PROPERTYGET, {}, &value.v);
        std::printf("  Value is now %ld\n", value.v.lVal);
    }
    // The sink's count starts at 0 and is raised only by others. Since the sink is on the stack, a
    // reference left over here would soon point to a dead object.
    if (sink.refs() != 0) throw std::runtime_error("the counter kept a reference to the sink");
}

void ChartDemo() {
    std::printf("Chart: NewFnc per entry, NewPoint per sample, AbortDraw from a handler:\n");
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    Var charts, sets, chart, set, entries;
    Call(global.get(), K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global.get(), K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var chartName(L"events demo"), setName(L"events demo");
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&chartName.v}, &chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&setName.v}, &set.v);
    Var setRef(set.object());
    // Assigning an object takes PROPERTYPUTREF, not PROPERTYPUT. Call names the value argument for
    // both flags, as Invoke requires.
    Call(chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Call(chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);

    struct Entry {
        const wchar_t* name;
        const wchar_t* term;
    };
    for (Entry e : {Entry{L"sine", L"SIN(x)"}, Entry{L"parabola", L"x^2/4-1"}}) {
        Var name(e.name), entry, expression, term(e.term);
        Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&name.v}, &entry.v);
        Call(entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
        Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&term.v});
        // From -3 to 3 in steps of 0.5 there are 12 steps, well beyond the 4 points after which
        // the sink ends the parabola.
        Var xLow(-3.0), xHigh(3.0), yLow(-1.5), yHigh(1.5), step(0.5);
        Call(entry.object(), K10_DISPID_FncInfo_XLow, DISPATCH_PROPERTYPUT, {&xLow.v});
        Call(entry.object(), K10_DISPID_FncInfo_XHigh, DISPATCH_PROPERTYPUT, {&xHigh.v});
        Call(entry.object(), K10_DISPID_FncInfo_YLow, DISPATCH_PROPERTYPUT, {&yLow.v});
        Call(entry.object(), K10_DISPID_FncInfo_YHigh, DISPATCH_PROPERTYPUT, {&yHigh.v});
        Call(entry.object(), K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&step.v});
    }
    ChartSink sink(chart.object());
    {
        Connection c(chart.object(), DIID_Korvel10_ChartEvents, sink);
        Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
    }
    std::printf("  Draw plotted %d points in all\n", sink.points);
    // The connection is already closed, so deleting raises no events in the sink. The chart goes
    // before the variable set it refers to.
    Call(chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
    if (sink.refs() != 0) throw std::runtime_error("the chart kept a reference to the sink");
}

}  // namespace

int main() {
    // A failure in the first demo skips the second, and RunExample turns it into exit status 1.
    return RunExample("events", [] {
        CounterDemo();
        ChartDemo();
    });
}
