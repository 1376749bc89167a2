// Chart::Draw: axes, tick marks, the sweep of every entry through the chart's set, legend.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include "chart/chart.h"
#include "chart/fncinfo.h"
#include "chart/fncinfos.h"
#include "chart/nearest_rounding.h"
#include "expr/expression.h"
#include "expr/variable.h"
#include "expr/varset.h"
#include "forms/palette.h"
#include "forms/pump.h"
#include "frame/flag_scope.h"

namespace k10::chart {

using namespace k10::frame;

namespace {

constexpr int kTickPixels = 4;
constexpr float kLegendLineTwips = 240;

// Whether a counter moving by step has not passed end.
template <class T>
bool NotPassed(T counter, T end, T step) {
    return step < 0 ? counter >= end : counter <= end;
}

// The counter rounded to single precision as stored: x87 code may otherwise compare it with
// more precision, and a counter that no longer moves would never be seen to stall.
float Single(float v) {
    volatile float stored = v;
    return stored;
}

// The stretch of an axis that the surface shows, with a margin of two pixels on either side, and
// how many pixels the axis has: a mark outside the stretch draws nothing.
struct Seen {
    float low, high;
    int pixels;
    bool holds(float u) const { return u >= low && u <= high; }
};

Seen SeenOf(float origin, float extent, int pixels) {
    const double margin = 2.0 * std::fabs(extent) / std::max(pixels, 1);
    const double a = origin, b = static_cast<double>(origin) + extent;
    return {static_cast<float>(std::min(a, b) - margin), static_cast<float>(std::max(a, b) + margin), pixels};
}

// Marks at 0, step, 2 step, ... (a single-precision counter) until end is passed. False when
// the counter stopped moving before that: the axis gets no further marks. The marks are drawn
// only where they can be seen, and no more of them than the axis has pixels: further ones would
// draw nothing new.
template <class Mark>
bool Ticks(float end, float step, const Seen& seen, Mark mark) {
    int shown = 0;
    for (float i = 0; NotPassed(i, end, step);) {
        if (seen.holds(i)) {
            if (shown > seen.pixels) return true;
            mark(i);
            ++shown;
        }
        const float next = Single(i + step);
        if (next == i) return false;
        i = next;
    }
    return true;
}

// The user coordinate of the pixel n pixels beside the one that u falls on, along an axis of the
// surface that starts at origin and spans extent over pixels: tick marks end on whole pixels,
// centred on the axis.
float Beside(float u, float origin, float extent, int pixels, int n) {
    const double p = std::floor((static_cast<double>(u) - origin) * pixels / extent + 0.5) + n;
    return static_cast<float>(origin + p * extent / pixels);
}

}  // namespace

void Chart::Draw() {
    if (!varSet_ || drawing_) Raise(qelErrBadCallContext);
    com::Ptr<Chart> keep(this);
    FlagScope running(drawing_);  // cleared when the drawing ends, however it ends
    NearestRounding rounding;
    com::Ptr<FncInfos> list = fncInfos_;
    com::Ptr<expr::VarSet> set = varSet_;
    abort_ = false;
    errors_.fill(0);
    forms::PictureBox& box = surface_.box();
    box.Clear();

    const double xLow = list->GreatestXLow(), yHigh = list->GreatestYHigh();
    const double xHigh = list->GreatestXHigh(), yLow = list->GreatestYLow();
    if (static_cast<float>(xLow) == static_cast<float>(xHigh) || static_cast<float>(yLow) == static_cast<float>(yHigh))
        Raise(qelErrBadCallContext);
    box.Scale(static_cast<float>(xLow), static_cast<float>(yHigh), static_cast<float>(xHigh), static_cast<float>(yLow));
    DrawAxes();
    const float left = box.scaleLeft(), top = box.scaleTop();

    set->CheckNotDeleted();
    com::Ptr<expr::Variable> x = set->ItemByName(L"x");
    com::Ptr<expr::Variable> y = set->ItemByName(L"y");

    const std::vector<com::Ptr<FncInfo>> entries = list->items();
    for (size_t k = 0; k < entries.size(); ++k) {
        FncInfo& entry = *entries[k];
        entry.CheckNotDeleted();
        rounding.AsCaller([&] {
            NewFncEvent::Raise(*this, entry.expression()->EString(), entry.XHigh(), entry.XLow(), entry.YHigh(), entry.YLow(),
                entry.Interval());
        });
        CheckNotDeleted();
        entry.CheckNotDeleted();
        const COLORREF colour = forms::PaletteColour(static_cast<int>(k));
        box.setForeColor(colour);
        y->CheckNotDeleted();
        y->SetExpression(entry.expression());
        Sweep(entry, *x, *y, colour, rounding);
        box.MoveTo(left, top + box.twipsToUserY(kLegendLineTwips * static_cast<float>(k)));
        box.Print(entry.expression()->EString());
    }
}

void Chart::DrawAxes() {
    forms::PictureBox& box = surface_.box();
    const float left = box.scaleLeft(), right = left + box.scaleWidth();
    const float top = box.scaleTop(), bottom = top + box.scaleHeight();
    box.setForeColor(RGB(0, 0, 0));
    box.Line(left, 0, right, 0);
    box.Line(0, top, 0, bottom);
    const float step = static_cast<float>(coordMetric_);
    const float h = Beside(0, left, box.scaleWidth(), box.pixelWidth(), kTickPixels);
    const float hMinus = Beside(0, left, box.scaleWidth(), box.pixelWidth(), -kTickPixels);
    auto vertical = [&](float i) { box.Line(h, i, hMinus, i); };
    const Seen seenY = SeenOf(top, box.scaleHeight(), box.pixelHeight());
    if (Ticks(top, step, seenY, vertical)) Ticks(bottom, -step, seenY, vertical);
    const float v = Beside(0, top, box.scaleHeight(), box.pixelHeight(), kTickPixels);
    const float vMinus = Beside(0, top, box.scaleHeight(), box.pixelHeight(), -kTickPixels);
    auto horizontal = [&](float i) { box.Line(i, vMinus, i, v); };
    const Seen seenX = SeenOf(left, box.scaleWidth(), box.pixelWidth());
    if (Ticks(left, -step, seenX, horizontal)) Ticks(right, step, seenX, horizontal);
}

namespace {

// The integer nearest to v, ties to the even one, as Draw rounds (NearestRounding); false when v
// is not a number or that integer lies outside 32 bits. Not inlined, so that v arrives as a double.
[[gnu::noinline]] bool NearestEven(double v, int32_t& nearest) {
    if (!(v >= INT32_MIN - 0.5 && v < INT32_MAX + 0.5)) return false;
    nearest = static_cast<int32_t>(std::lrint(v));
    return true;
}

}  // namespace

void Chart::Sweep(FncInfo& entry, expr::Variable& x, expr::Variable& y, COLORREF colour, NearestRounding& rounding) {
    const double end = entry.XHigh(), step = entry.Interval();
    double at = entry.XLow();
    while (NotPassed(at, end, step)) {
        if (abort_) return;
        x.CheckNotDeleted();
        x.SetValue(at);
        bool plotted = true;
        double value = 0;
        try {
            value = y.Value();
        } catch (const Error& e) {
            const int n = RuntimeErrorOf(e.number);
            if (n < 1 || n > kErrorCounts) throw;
            Count(n);
            plotted = false;
        }
        if (plotted) {
            surface_.box().Point(static_cast<float>(at), static_cast<float>(value), colour);
            if (HasSinks()) {  // else no handler runs, and nothing can delete the chart or the entry
                rounding.AsCaller([&] { NewPointEvent::Raise(*this, at, value); });
                CheckNotDeleted();
                entry.CheckNotDeleted();
            }
        }
        int32_t index = 0;
        if (!NearestEven((at - entry.XLow()) / entry.Interval(), index)) RaiseRuntime(6);
        if (index % 100 == 0) {
            rounding.AsCaller(forms::PumpMessages);
            CheckNotDeleted();
            entry.CheckNotDeleted();
        }
        const double next = at + step;
        if (next == at) RaiseRuntime(6);  // a step that does not move x never reaches the end
        at = next;
    }
}

void Chart::Count(int n) {
    int32_t& count = errors_[static_cast<size_t>(n - 1)];
    if (count == INT32_MAX) RaiseRuntime(6);
    ++count;
}

}  // namespace k10::chart
