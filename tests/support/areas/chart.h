// Helpers of the chart suites: a chart with entries, set up through IDispatch as clients do.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "frame/errors.h"
#include "frame/library_object.h"
#include "support/dispatch.h"

namespace k10::test {

// The library's charts and a variable set, through a Global object.
struct ChartEnv {
    Ptr<IDispatch> global = Create(L"Global");
    Ptr<IDispatch> charts = Obj(Call(global.get(), L"Charts"));
    Ptr<IDispatch> set = Obj(Call(Obj(Call(global.get(), L"VarSets")).get(), L"Add", {Variant(L"s")}));

    Ptr<IDispatch> NewChart(const wchar_t* name, bool withSet = true) {
        Ptr<IDispatch> c = Obj(Call(charts.get(), L"Add", {Variant(name)}));
        if (withSet) Put(c.get(), L"VarSet", Variant(set.get()));
        return c;
    }
};

// Adds an entry with its term, x range, y range and step.
inline Ptr<IDispatch> AddEntry(IDispatch* chart, const wchar_t* name, const wchar_t* term, double xLow, double xHigh, double yLow,
    double yHigh, double interval) {
    Ptr<IDispatch> e = Obj(Call(Obj(Call(chart, L"FncInfos")).get(), L"Add", {Variant(name)}));
    Put(Obj(Call(e.get(), L"Expression")).get(), L"EString", Variant(term));
    Put(e.get(), L"XLow", Variant(xLow));
    Put(e.get(), L"XHigh", Variant(xHigh));
    Put(e.get(), L"YLow", Variant(yLow));
    Put(e.get(), L"YHigh", Variant(yHigh));
    Put(e.get(), L"Interval", Variant(interval));
    return e;
}

// Every test leaves the library unloaded: the shared charts otherwise keep it alive.
class ChartTest : public ::testing::Test {
protected:
    void TearDown() override { frame::UnloadLibrary(); }
};

}  // namespace k10::test
