// Chart.Draw of one entry over 100,000 samples (no event sinks) through IDispatch, against
//   (a) a JScript loop that sets x and evaluates the same function with eval, 100,000 times,
//   (b) native C++ computing the same points and setting the same pixels in a DIB section.
// Three more rows show where Draw's time goes: the sweep's evaluation alone (x's Value let and y's
// Value get through the set, in C++), the points alone (the picture box's point, as Draw plots)
// and the message pumping alone (once per 100 samples).
// Then Draw of 2x^2+SIN(x) over the same samples, side by side (rounds alternating, medians),
// against the native program with the same obligations (sampling, the messages processed at
// every 100th sample index with a hidden window of its own on the thread, a pixel per point in a
// DIB section of the chart's size), with its goal, and against the native sampling alone.
// Prints the times (best of three runs) and the ratios; asserts nothing.
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <stdexcept>
#include "clock.h"
#include "com/entry.h"
#include "com/latebound.h"
#include "com/safearray.h"
#include "expr/expression.h"
#include "expr/variable.h"
#include "expr/varset.h"
#include "forms/picturebox.h"
#include "forms/pump.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "jscript_host.h"
#include "native_plot.h"
#include "sidebyside.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// 100,000 samples at x = i / 1024: every x of the sweep is exact, so all three see the same points.
constexpr long kSamples = 100000;
constexpr double kStep = 1.0 / 1024;
constexpr double kXLow = 0, kXHigh = (kSamples - 1) * kStep, kYLow = -1, kYHigh = 1;

double BestOfThree(const std::function<void()>& f) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        double t0 = bench::Seconds();
        f();
        best = std::min(best, bench::Seconds() - t0);
    }
    return best;
}

Ptr<IDispatch> CreateGlobal() {
    Ptr<IClassFactory> f;
    Ptr<IDispatch> d;
    if (FAILED(k10::com::GetClassObject(k10::frame::guids::kClsidGlobal, IID_IClassFactory, f.putVoid())) ||
        FAILED(f->CreateInstance(nullptr, IID_IDispatch, d.putVoid())))
        throw std::runtime_error("cannot create Global");
    return d;
}

Variant Get(IDispatch* obj, const wchar_t* name) { return k10::com::InvokeByName(obj, name, DISPATCH_PROPERTYGET, {}); }

void Put(IDispatch* obj, const wchar_t* name, Variant v, WORD flags = DISPATCH_PROPERTYPUT) {
    k10::com::InvokeByName(obj, name, flags, std::span<VARIANT>(v.ptr(), 1));
}

Ptr<IDispatch> Add(IDispatch* coll, const wchar_t* name) {
    Variant n(name);
    Variant r = k10::com::InvokeByName(coll, L"Add", DISPATCH_METHOD, std::span<VARIANT>(n.ptr(), 1));
    return Ptr<IDispatch>(r.raw().pdispVal);
}

// The chart's bitmap size in pixels, read from its picture.
SIZE PictureSize(IDispatch* chart) {
    Variant pic = Get(chart, L"Picture");
    Ptr<IPicture> p;
    if (pic.raw().punkVal) pic.raw().punkVal->QueryInterface(IID_IPicture, p.putVoid());
    OLE_HANDLE h = 0;
    BITMAP info{};
    if (!p || FAILED(p->get_Handle(&h)) || !GetObjectW(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(h)), sizeof info, &info))
        throw std::runtime_error("Chart.Picture holds no bitmap");
    return {info.bmWidth, info.bmHeight};
}

// The sum of Chart.Errors (counts per error number): a sweep that measures failures measures nothing.
long FailedSamples(const Variant& errors) {
    SAFEARRAY* sa = k10::com::ArrayOf(errors.raw());
    auto bounds = k10::com::BoundsOf(sa);
    if (!bounds || k10::com::ElementType(errors.raw()) != VT_I4)
        throw std::runtime_error("Chart.Errors is not an array of longs");
    k10::com::ArrayData data(sa);
    long sum = 0;
    for (long long i = 0; i < bounds->count(); ++i) sum += data.as<LONG>()[i];
    return sum;
}

// The sweep's evaluation without drawing: x set, y read, through a set as Draw does.
double EvaluationOnly() {
    using namespace k10;
    auto set = com::New<expr::VarSet>();
    auto x = set->Add(L"x");
    auto y = set->Add(L"y");
    auto term = com::New<expr::Expression>();
    term->SetVarSet(set.get());
    term->SetEString(L"SIN(x)");
    y->SetExpression(term.get());
    double sum = 0;
    double t = BestOfThree([&] {
        for (long i = 0; i < kSamples; ++i) {
            x->SetValue(i * kStep);
            sum += y->Value();
        }
    });
    set->Delete();
    return sum == 1e300 ? 0 : t;
}

// The points without evaluation: the picture box's point at the sweep's coordinates.
double PointsOnly() {
    k10::forms::PictureBox box;
    box.Scale(static_cast<float>(kXLow), static_cast<float>(kYHigh), static_cast<float>(kXHigh), static_cast<float>(kYLow));
    return BestOfThree([&] {
        for (long i = 0; i < kSamples; ++i) {
            double xv = i * kStep;
            box.Point(static_cast<float>(xv), static_cast<float>(std::sin(xv)), RGB(0, 0, 0));
        }
    });
}

// The message pumping alone: once per 100 samples, as Draw lets the client's thread run.
double PumpingOnly() {
    return BestOfThree([] {
        for (long i = 0; i < kSamples; i += 100) k10::forms::PumpMessages();
    });
}

int Run() {
    Ptr<IDispatch> global = CreateGlobal();
    if (k10::com::IdOfName(global.get(), L"Charts") == DISPID_UNKNOWN) {
        std::printf("chart_bench: charts not available\n");
        return 0;
    }
    auto set = Add(Get(global.get(), L"VarSets").raw().pdispVal, L"bench");
    auto chart = Add(Get(global.get(), L"Charts").raw().pdispVal, L"bench");
    Put(chart.get(), L"VarSet", Variant(set.get()), DISPATCH_PROPERTYPUTREF);
    auto entry = Add(Get(chart.get(), L"FncInfos").raw().pdispVal, L"sine");
    Put(Get(entry.get(), L"Expression").raw().pdispVal, L"EString", Variant(L"SIN(x)"));
    Put(entry.get(), L"XLow", Variant(kXLow));
    Put(entry.get(), L"XHigh", Variant(kXHigh));
    Put(entry.get(), L"YLow", Variant(kYLow));
    Put(entry.get(), L"YHigh", Variant(kYHigh));
    Put(entry.get(), L"Interval", Variant(kStep));
    const DISPID draw = k10::com::IdOfName(chart.get(), L"Draw");
    double ours = BestOfThree([&] { k10::com::Invoke(chart.get(), draw, DISPATCH_METHOD, {}); });
    const SIZE size = PictureSize(chart.get());
    const long failed = FailedSamples(Get(chart.get(), L"Errors"));

    bench::JScript js(
        L"var x = 0;\n"
        L"function sweep(n, step) { var s = 0; for (var i = 0; i < n; i++) { x = i * step; s += eval('Math.sin(x)'); } return s; "
        L"}\n");
    Variant args[2] = {Variant(static_cast<int32_t>(kSamples)), Variant(kStep)};
    VARIANT raw[2] = {args[0].raw(), args[1].raw()};
    double jscript = BestOfThree([&] { k10::com::InvokeByName(js.global(), L"sweep", DISPATCH_METHOD, raw); });

    bench::NativePlot plot(size.cx, size.cy);
    long nativeSamples = 0;
    double native = BestOfThree([&] { nativeSamples = plot.Sweep(kXLow, kXHigh, kStep, kYLow, kYHigh); });

    std::printf("Chart.Draw benchmark: one entry SIN(x), %ld samples, %ld x %ld pixels, no sinks (best of 3)\n", kSamples,
        static_cast<long>(size.cx), static_cast<long>(size.cy));
    std::printf("  Chart.Draw            %9.2f ms  %7.3f us/sample\n", ours * 1e3, ours * 1e6 / kSamples);
    std::printf("  JScript eval loop     %9.2f ms  %7.3f us/sample\n", jscript * 1e3, jscript * 1e6 / kSamples);
    std::printf("  native C++ (DIB)      %9.2f ms  %7.3f us/sample  (%ld samples)\n", native * 1e3, native * 1e6 / kSamples,
        nativeSamples);
    const double evaluation = EvaluationOnly(), points = PointsOnly();
    std::printf("  of which evaluation   %9.2f ms  %7.3f us/sample  (x set, y read, in C++)\n", evaluation * 1e3,
        evaluation * 1e6 / kSamples);
    std::printf("  of which points       %9.2f ms  %7.3f us/sample  (picture box point)\n", points * 1e3,
        points * 1e6 / kSamples);
    const double pumping = PumpingOnly();
    std::printf("  of which pumping      %9.2f ms  %7.3f us/sample  (every 100th sample)\n", pumping * 1e3,
        pumping * 1e6 / kSamples);
    if (failed) std::printf("  (%ld samples of Draw failed: the times do not compare)\n", failed);
    std::printf("  Draw / JScript loop   %9.3f   (goal: at most 0.5)\n", ours / jscript);
    std::printf("  Draw / native         %9.1f\n", ours / native);

    // The same sweep of 2x^2+SIN(x): Draw against the native program with its obligations, and
    // against the native sampling alone.
    Put(Get(entry.get(), L"Expression").raw().pdispVal, L"EString", Variant(L"2x^2+SIN(x)"));
    const double yHigh = 2 * kXHigh * kXHigh + 1;
    Put(entry.get(), L"YHigh", Variant(yHigh));
    const auto draws = [&](long n) {
        for (long r = 0; r < n; ++r) k10::com::Invoke(chart.get(), draw, DISPATCH_METHOD, {});
    };
    long pumpedSamples = 0;
    // batches of a quarter second: the pumping's cost varies with the load on the machine
    const bench::Pair same = bench::SideBySide(
        draws,
        [&](long n) {
            for (long r = 0; r < n; ++r) pumpedSamples = plot.SweepPumping(kXLow, kXHigh, kStep, kYLow, yHigh);
        },
        0.25);
    volatile double sink = 0;
    const bench::Pair p = bench::SideBySide(draws, [&](long n) {
        for (long r = 0; r < n; ++r) {
            double s = 0;
            for (double at = kXLow; at <= kXHigh; at += kStep) s += 2 * at * at + std::sin(at);
            sink = s;
        }
    });
    (void)sink;
    const long failedPoly = FailedSamples(Get(chart.get(), L"Errors"));
    std::printf("  Draw 2x^2+SIN(x) (%s), per sample:\n", bench::Arch());
    bench::CostRow("    against the same obligations", "native program", {same.ours / kSamples, same.peer / kSamples}, 1.15);
    bench::CostRow("    against the sampling alone", "native sampling", {p.ours / kSamples, p.peer / kSamples});
    if (pumpedSamples != kSamples) std::printf("  (the native program took %ld samples)\n", pumpedSamples);
    if (failedPoly) std::printf("  (%ld samples of Draw failed: the times do not compare)\n", failedPoly);

    k10::com::InvokeByName(chart.get(), L"Delete", DISPATCH_METHOD, {});
    k10::com::InvokeByName(set.get(), L"Delete", DISPATCH_METHOD, {});
    return 0;
}

}  // namespace

int main() {
    k10::root::Start();
    OleInitialize(nullptr);
    int rc = 0;
    try {
        rc = Run();
    } catch (const k10::com::Error& e) {
        std::fprintf(stderr, "chart_bench: %ls: %ls\n", e.source.c_str(), e.description.c_str());
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_bench: %s\n", e.what());
        rc = 1;
    }
    k10::frame::UnloadLibrary();
    OleUninitialize();
    return rc;
}
