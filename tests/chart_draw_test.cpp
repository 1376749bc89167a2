// Chart.Draw: events through real sinks, abort, error counts, the sweep's edge cases, nested
// calls, and the drawing read back from the picture's bitmap.
#include <gtest/gtest.h>
#include <olectl.h>
#include <cfenv>
#include <cmath>
#include <functional>
#include <vector>
#include "chart/chart.h"
#include "support/areas/chart.h"
#include "com/object.h"
#include "com/safearray.h"
#include "forms/palette.h"
#include "forms/picturebox.h"
#include "frame/guids.h"
#include "support/events.h"
#include "support/rounding_modes.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Runs a chart's Draw through late-bound calls and checks what comes out of it: the events, the
// error outcome and the painted pixels. A test builds a ChartEnv and a chart, adds entries that
// each sweep a term over x, and connects a Sinking before it calls Draw. The sink's handlers run
// inside Draw, so they can abort it, change the entry or try a second Draw while the first is
// under way. Event lists add up over several Draws unless a test clears them. For pixels,
// ReadPicture copies the bitmap, and a Scale built from the entries' extents and the bitmap's size
// says where a sample must lie.
constexpr HRESULT Runtime(int n) { return static_cast<HRESULT>(0x800A0000u + static_cast<unsigned>(n)); }

// One NewFnc event as it arrived. The fields stand in the event's parameter order, which lets
// Invoke fill them by position from a[5] down to a[0]; reordering them would silently swap limits.
struct FncEvent {
    std::wstring term;
    double xHigh, xLow, yHigh, yLow, interval;
};

// Receives the chart's NewFnc and NewPoint events.
struct ChartSink : EventSink {
    EventLog<chart::Chart::NewFncEvent, FncEvent> fncs{*this};
    EventLog<chart::Chart::NewPointEvent, std::pair<double, double>> points{*this};
    Handler<FncEvent>& onFnc = fncs.onEvent;
    Handler<std::pair<double, double>>& onPoint = points.onEvent;
};

// A sink connected to a chart's events for the lifetime of the object.
struct Sinking : Connected<ChartSink> {
    explicit Sinking(IDispatch* chart) : Connected(chart, guids::kEventsChart) {}
};

// The picture's bitmap read back as top-down 32-bit pixels.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> bits;
    COLORREF at(int x, int y) const {
        // CLR_INVALID equals no RGB colour, so a coordinate off the bitmap fails a comparison with
        // any expected colour and does not read past the vector.
        if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
        uint32_t p = bits[static_cast<size_t>(y) * w + x];
        // A 32-bit DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the channels are
        // taken apart and put together again: 0x00FF0000 becomes RGB(255, 0, 0), which is
        // 0x000000FF.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The first row in [x0, x1) x [y0, y1) holding colour c, or -1.
    int firstRow(COLORREF c, int x0, int x1, int y0, int y1) const {
        // Rows are the outer loop, so the hit is the topmost one whatever its column. An empty
        // range gives -1.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) == c) return y;
        return -1;
    }
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += at(x, y) == c;
        return n;
    }
};

// Copies the pixels out, so the result does not change with a later Draw. If the object offers no
// IPicture, the result is 0 by 0 and type is left as it was. The bitmap handle still belongs to
// the picture and is therefore not deleted here.
Pixels ReadPicture(IDispatch* chart, short* type = nullptr) {
    Ptr<IDispatch> disp = Obj(Call(chart, L"Picture"));
    Ptr<IPicture> pic;
    disp->QueryInterface(IID_IPicture, pic.putVoid());
    Pixels px;
    if (!pic) return px;
    SHORT t = 0;
    pic->get_Type(&t);
    if (type) *type = t;
    OLE_HANDLE handle = 0;
    pic->get_Handle(&handle);
    // OLE_HANDLE is 32 bits wide, so it is widened through UINT_PTR before it becomes a
    // pointer-sized handle in a 64-bit build.
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP info{};
    GetObjectW(bmp, sizeof(info), &info);
    px.w = info.bmWidth;
    px.h = info.bmHeight;
    px.bits.resize(static_cast<size_t>(px.w) * px.h);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = px.w;
    // A negative height asks for top-down rows, so row y starts at y * w as at() expects. With a
    // positive height the picture would be read upside down.
    bi.bmiHeader.biHeight = -px.h;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so w * h elements hold the whole bitmap.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bmp, 0, static_cast<UINT>(px.h), px.bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return px;
}

// The pixel of a user coordinate on a surface scaled from (left, top) to (right, bottom).
struct Scale {
    double left, top, right, bottom;
    int w, h;
    // The value is narrowed to float first, then rounded to the nearest pixel, halves upwards;
    // floor keeps this right for negative results too. With left -2, right 2 and w 400, x = -1.5
    // gives 0.5 * 400 / 4 + 0.5 = 50.5, pixel 50.
    int px(double x) const { return static_cast<int>(std::floor((static_cast<float>(x) - left) * w / (right - left) + 0.5)); }
    // Top is the larger y, so bottom - top is negative and pixel rows grow as y falls. With top 4,
    // bottom -4 and h 400, y = 2 gives -2 * 400 / -8 + 0.5 = 100.5, row 100.
    int py(double y) const { return static_cast<int>(std::floor((static_cast<float>(y) - top) * h / (bottom - top) + 0.5)); }
};

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

TEST_F(ChartTest, DrawRaisesNewFncPerEntryAndNewPointPerSample) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x*x", -2, 2, -4, 4, 0.5);
    Sinking sink(chart.get());
    ASSERT_TRUE(sink.ok);
    Call(chart.get(), L"Draw");
    ASSERT_EQ(sink->fncs.size(), 1u);
    EXPECT_EQ(sink->fncs[0].term, L"x*x");
    EXPECT_EQ(sink->fncs[0].xHigh, 2);
    EXPECT_EQ(sink->fncs[0].xLow, -2);
    EXPECT_EQ(sink->fncs[0].yHigh, 4);
    EXPECT_EQ(sink->fncs[0].yLow, -4);
    EXPECT_EQ(sink->fncs[0].interval, 0.5);
    // From -2 to 2 in steps of 0.5 makes 4 / 0.5 + 1 = 9 samples, both ends included. These steps
    // and their squares are exact in binary, so the values below are compared without a tolerance.
    ASSERT_EQ(sink->points.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        double x = -2 + 0.5 * static_cast<double>(i);
        EXPECT_EQ(sink->points[i].first, x);
        EXPECT_EQ(sink->points[i].second, x * x);
    }
    // "x" keeps the last value, "y" the last entry's expression
    auto y = Obj(Call(env.set.get(), L"Item", {Variant(L"y")}));
    EXPECT_EQ(R8(Call(Obj(Call(env.set.get(), L"Item", {Variant(L"x")})).get(), L"Value")), 2);
    EXPECT_EQ(R8(Call(y.get(), L"Value")), 4);
    EXPECT_EQ(Str(Call(Obj(Call(y.get(), L"Expression")).get(), L"EString")), L"x*x");
}

TEST_F(ChartTest, AbortDrawInTheFirstNewPointEndsTheSweepsButNotTheEntries) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x", -2, 2, -4, 4, 0.5);
    AddEntry(chart.get(), L"g", L"x/2", -2, 2, -4, 4, 0.5);
    Sinking sink(chart.get());
    sink->onPoint = [&] { Call(chart.get(), L"AbortDraw"); };
    Call(chart.get(), L"Draw");
    EXPECT_EQ(sink->fncs.size(), 2u);
    EXPECT_EQ(sink->points.size(), 1u);
    Pixels px = ReadPicture(chart.get());
    const COLORREF blue = forms::PaletteColour(1);
    // Both entries have the same extents, so one scale serves both.
    Scale s{-2, 4, 2, -4, px.w, px.h};
    EXPECT_EQ(px.at(s.px(-2), s.py(-2)), kBlack) << "the one point of the first entry";
    EXPECT_EQ(px.at(s.px(-1.5), s.py(-1.5)), kWhite);
    EXPECT_GT(px.count(blue), 0) << "the second entry's legend";
    // The second entry's first sample would be x = -2, y = -2 / 2 = -1.
    EXPECT_EQ(px.at(s.px(-2), s.py(-1)), kWhite) << "no sample of the second entry";
    sink->onPoint = nullptr;
    Call(chart.get(), L"Draw");
    // The list was not cleared: 1 point from the aborted Draw plus 2 entries of 9 samples.
    EXPECT_EQ(sink->points.size(), 1u + 18u) << "the next Draw clears the flag";
}

TEST_F(ChartTest, NewFncHandlersMayChangeTheSweep) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", 0, 10, 0, 10, 1);
    Sinking sink(chart.get());
    // The limits are read after NewFnc returns: the sweep becomes 0, 1.5, 3, three points where
    // the original 0 to 10 in steps of 1 would give eleven.
    sink->onFnc = [&] {
        Put(entry.get(), L"XHigh", Variant(3.0));
        Put(entry.get(), L"Interval", Variant(1.5));
    };
    Call(chart.get(), L"Draw");
    ASSERT_EQ(sink->points.size(), 3u);
    EXPECT_EQ(sink->points.back().first, 3);
    EXPECT_EQ(sink->fncs[0].xHigh, 10) << "the event reports the values before the handler";
}

TEST_F(ChartTest, CountedErrorsSkipTheSampleAndOtherErrorsEndDraw) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"1/x", -1, 1, -1, 1, 1);
    Sinking sink(chart.get());
    Call(chart.get(), L"Draw");
    EXPECT_EQ(sink->points.size(), 2u) << "x = 0 is neither plotted nor reported";
    Variant errors = Call(chart.get(), L"Errors");
    {
        com::ArrayData data(errors.raw().parray);
        const int32_t* e = data.as<int32_t>();
        // Element n - 1 counts runtime error n. The samples are -1, 0 and 1, and 1/0 raises error
        // 11 once, so only e[10] is 1.
        for (int n = 1; n <= 76; ++n) EXPECT_EQ(e[n - 1], n == 11 ? 1 : 0) << n;
    }
    // Starts the sweep beyond the pole: 0.5 is the one sample, since 1.5 exceeds XHigh. No error
    // occurs, so a count left at 1 could only come from the Draw before.
    Put(Obj(Call(Obj(Call(chart.get(), L"FncInfos")).get(), L"Item", {Variant(1)})).get(), L"XLow", Variant(0.5));
    Call(chart.get(), L"Draw");
    Variant again = Call(chart.get(), L"Errors");
    {
        com::ArrayData data(again.raw().parray);
        EXPECT_EQ(data.as<int32_t>()[10], 0) << "Draw starts the counts from 0";
    }

    // an error outside 1 to 76 ends Draw unchanged
    Put(env.set.get(), L"Explicit", Variant(true));
    AddEntry(chart.get(), L"g", L"x+z", -1, 1, -1, 1, 1);
    // The same term evaluated by a lone Expression over the same set gives the number, source and
    // description that Draw has to pass on.
    auto direct = Create(L"Expression");
    Put(direct.get(), L"VarSet", Variant(env.set.get()));
    Put(direct.get(), L"EString", Variant(L"x+z"));
    Outcome expected = TryCall(direct.get(), L"Value");
    ASSERT_EQ(expected.number, qelErrItemNotExistant);
    sink->points.clear();
    Outcome o = TryCall(chart.get(), L"Draw");
    EXPECT_EQ(o.number, expected.number);
    EXPECT_EQ(o.source, expected.source);
    EXPECT_EQ(o.description, expected.description);
    // Only points was cleared. The two earlier Draws raised one NewFnc each; this one raises one
    // for f and one for g before g's first sample fails.
    EXPECT_EQ(sink->fncs.size(), 2u + 2u);
    EXPECT_EQ(sink->points.size(), 1u) << "the first entry (x = 0.5) was drawn";
}

TEST_F(ChartTest, TheSeventeenthEntryRaisesRuntimeError5AfterItsNewFnc) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    for (int i = 0; i < 17; ++i) AddEntry(chart.get(), std::to_wstring(i).c_str(), L"x", 0, 1, 0, 1, 1);
    Sinking sink(chart.get());
    Outcome o = TryCall(chart.get(), L"Draw");
    EXPECT_EQ(o.number, Runtime(5));
    EXPECT_EQ(sink->fncs.size(), 17u);
    // Each sweep from 0 to 1 in steps of 1 has two samples, so 16 * 2 = 32. The entry that fails
    // has its NewFnc counted but adds no point.
    EXPECT_EQ(sink->points.size(), 32u) << "16 entries drawn completely";
}

TEST_F(ChartTest, SweepsThatCannotEndAndRefusedDraws) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", 1, 2, 0, 1, 0);
    Sinking sink(chart.get());
    EXPECT_EQ(TryCall(chart.get(), L"Draw").number, Runtime(6)) << "Interval 0";
    // The first sample at x = 1 is still reported before the error. Both lists add up through this
    // test, hence 2 points after the next failing Draw.
    EXPECT_EQ(sink->points.size(), 1u);
    Put(entry.get(), L"Interval", Variant(1e-300));
    // 1 + 1e-300 is 1 again in a double, so the step is not zero yet the sweep stands still.
    EXPECT_EQ(TryCall(chart.get(), L"Draw").number, Runtime(6)) << "a step that does not move x";
    EXPECT_EQ(sink->points.size(), 2u);
    Put(entry.get(), L"Interval", Variant(-1.0));
    EXPECT_TRUE(TryCall(chart.get(), L"Draw").ok()) << "a step away from the end";
    EXPECT_EQ(sink->points.size(), 2u);
    // The sweep without samples raised its NewFnc as well: three Draws, three events.
    EXPECT_EQ(sink->fncs.size(), 3u);

    Put(entry.get(), L"XHigh", Variant(1.0));
    EXPECT_TRUE(Fails(TryCall(chart.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.Chart")) << "an x extent of zero width";
    auto bare = env.NewChart(L"bare", false);
    EXPECT_TRUE(Fails(TryCall(bare.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.Chart")) << "no set";
    Put(bare.get(), L"VarSet", Variant(env.set.get()));
    // This chart had neither set nor entries. The missing set was reported first, with the chart
    // as source; once it is there, the error comes from the entry list.
    EXPECT_TRUE(Fails(TryCall(bare.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.FncInfos")) << "no entries";

    auto strict = Obj(Call(Obj(Call(env.global.get(), L"VarSets")).get(), L"Add", {Variant(L"strict")}));
    Put(strict.get(), L"Explicit", Variant(true));
    // Restores a valid extent and step, so that the missing variable is the one reason left for a
    // refusal.
    Put(entry.get(), L"XHigh", Variant(2.0));
    Put(entry.get(), L"Interval", Variant(1.0));
    Put(chart.get(), L"VarSet", Variant(strict.get()));
    EXPECT_TRUE(Fails(TryCall(chart.get(), L"Draw"), qelErrItemNotExistant, L"Korvel10.VarSet")) << "no x in an explicit set";
    Call(strict.get(), L"Add", {Variant(L"x")});
    // Draw stores into both x and y, and an explicit set does not create them by itself.
    Call(strict.get(), L"Add", {Variant(L"y")});
    EXPECT_TRUE(TryCall(chart.get(), L"Draw").ok());
}

TEST_F(ChartTest, ADrawStartedFromAHandlerIsRefused) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x", -2, 2, -4, 4, 0.5);
    Sinking sink(chart.get());
    std::vector<Outcome> nested;
    sink->onPoint = [&] {
        // The handler runs for each of the nine points; the check limits it to one nested attempt.
        if (nested.empty()) nested.push_back(TryCall(chart.get(), L"Draw"));
    };
    Call(chart.get(), L"Draw");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(Fails(nested[0], qelErrBadCallContext, L"Korvel10.Chart"));
    EXPECT_EQ(sink->points.size(), 9u) << "the running Draw goes on undisturbed";
    EXPECT_EQ(sink->fncs.size(), 1u);
}

TEST_F(ChartTest, MessagesArePumpedAtEveryHundredthSampleIndexOnly) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x", 0, 150, 0, 150, 1);
    Sinking sink(chart.get());
    // Looks for the message without removing it, so a change from true to false means that Draw
    // took it from the queue.
    auto queued = [] {
        MSG m;
        return PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_NOREMOVE) != 0;
    };
    std::vector<bool> waiting;
    sink->onPoint = [&] {
        waiting.push_back(queued());
        // Index 0 is pumped after its NewPoint, so the first message is gone by index 1. The
        // second is posted there, after the state was recorded, and has to wait for the next pump.
        if (waiting.size() == 2) PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    };
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    Call(chart.get(), L"Draw");
    ASSERT_EQ(waiting.size(), 151u);
    EXPECT_TRUE(waiting[0]);
    EXPECT_FALSE(waiting[1]) << "pumped at index 0";
    // Index 100 still sees the message because its NewPoint comes before its pump; index 101 is
    // the first to miss it.
    for (size_t i = 2; i <= 100; ++i) EXPECT_TRUE(waiting[i]) << i;
    EXPECT_FALSE(waiting[101]) << "pumped at index 100";
    EXPECT_FALSE(queued());
}

// A hidden window that notes the rounding mode in which it handles each WM_APP posted to it.
class ModeWindow {
public:
    ModeWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ChartDrawTestModes";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&modes));
    }
    ~ModeWindow() { DestroyWindow(hwnd); }
    bool queued() const {
        MSG m;
        return PeekMessageW(&m, hwnd, WM_APP, WM_APP, PM_NOREMOVE) != 0;
    }

    HWND hwnd = nullptr;
    std::vector<int> modes;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        auto* seen = reinterpret_cast<std::vector<int>*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (msg == WM_APP && seen) seen->push_back(std::fegetround());
        return DefWindowProcW(h, msg, wp, lp);
    }
};

// With a step of 0.1, x at the 100th sample lies a little off 10 and the sample index a little
// off 100: whatever rounding mode the caller has set, the index is the nearest integer, the sweep
// takes the same samples, and the messages are handled in the caller's mode.
TEST_F(ChartTest, MessagesArePumpedAtTheSameSamplesInEveryRoundingMode) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x", 0, 15, 0, 15, 0.1);
    Sinking sink(chart.get());
    ModeWindow window;
    std::vector<size_t> pumpedBefore;  // points whose handler found the queue emptied
    sink->onPoint = [&] {
        if (!window.queued()) {
            pumpedBefore.push_back(sink->points.size() - 1);
            PostMessageW(window.hwnd, WM_APP, 0, 0);
        }
    };
    std::vector<std::pair<double, double>> nearest;
    for (const RoundingMode& m : kRoundingModes) {
        sink->points.clear();
        pumpedBefore.clear();
        window.modes.clear();
        PostMessageW(window.hwnd, WM_APP, 0, 0);
        {
            CallerRounding caller(m.mode);
            Call(chart.get(), L"Draw");
        }
        if (m.mode == FE_TONEAREST) nearest = sink->points;
        EXPECT_TRUE(sink->points == nearest) << m.name << ": the samples of rounding to nearest";
        EXPECT_EQ(pumpedBefore, (std::vector<size_t>{1, 101})) << m.name << ": pumped after samples 0 and 100 only";
        EXPECT_EQ(window.modes, std::vector<int>(2, m.mode)) << m.name;
        MSG left;
        while (PeekMessageW(&left, window.hwnd, WM_APP, WM_APP, PM_REMOVE)) {}
    }
    EXPECT_EQ(nearest.size(), 151u);
}

// The index is (x - XLow) / Interval with both read again at each sample: a handler that moves
// XLow to 0 and doubles Interval makes it x / 2, halves between whole numbers at every odd x,
// which round to the even neighbour on both sides of 0.
TEST_F(ChartTest, TheSampleIndexRoundsHalvesToTheEvenInteger) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", -250, 250, -250, 250, 1);
    Sinking sink(chart.get());
    ModeWindow window;
    std::vector<double> pumpedAfter;  // x of the sample before each handler that found the queue emptied
    sink->onPoint = [&] {
        if (sink->points.size() == 1) {
            Put(entry.get(), L"XLow", Variant(0.0));
            Put(entry.get(), L"Interval", Variant(2.0));
        }
        if (!window.queued()) {
            if (sink->points.size() > 1) pumpedAfter.push_back(sink->points[sink->points.size() - 2].first);
            PostMessageW(window.hwnd, WM_APP, 0, 0);
        }
    };
    for (const RoundingMode& m : kRoundingModes) {
        Put(entry.get(), L"XLow", Variant(-250.0));
        Put(entry.get(), L"Interval", Variant(1.0));
        sink->points.clear();
        pumpedAfter.clear();
        {
            CallerRounding caller(m.mode);
            Call(chart.get(), L"Draw");
        }
        EXPECT_EQ(pumpedAfter, (std::vector<double>{-201, -200, -199, -1, 0, 1, 199, 200, 201})) << m.name;
        MSG left;
        while (PeekMessageW(&left, window.hwnd, WM_APP, WM_APP, PM_REMOVE)) {}
    }
}

// Points on pixel borders and just inside the pixel before them: a border belongs to the pixel
// after it (below it for y, which grows upwards), a point above the top edge is clipped, and the
// picture is the same whatever rounding mode the caller has set. The caller's handlers run in
// the caller's mode, and Draw leaves the mode as it found it or as a handler left it.
TEST_F(ChartTest, PointsAtPixelBordersComeOutTheSameInEveryRoundingMode) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto* c = com::As<chart::Chart>(chart.get());
    const int w = c->surface().pixelWidth(), h = c->surface().pixelHeight();
    ASSERT_GT(w, 220);
    ASSERT_GT(h, 130);
    // one pixel per user unit: column floor(x + 0.5), row floor(h - y + 0.5)
    AddEntry(chart.get(), L"frame", L"0", 0, w, 0, h, -1);  // the extents; no samples
    AddEntry(chart.get(), L"on", L"x-20", 100.5, 140.5, 0, h, 20);
    AddEntry(chart.get(), L"beside", L"x-20+2/1024", 100.5 - 1.0 / 1024, 140.5, 0, h, 20);
    // y = h + 0.5 at x = 210.5, and 1/1024 above that at x = 200.5
    const std::wstring top = L"(" + std::to_wstring(20480 * h + 10661) + L"-2*x)/20480";
    AddEntry(chart.get(), L"top", top.c_str(), 200.5, 210.5, 0, h, 10);
    struct Mark {
        int column, row, entry;
    };
    const Mark marks[] = {
        {101, h - 80, 1},
        {121, h - 100, 1},
        {141, h - 120, 1},
        {100, h - 81, 2},
        {120, h - 101, 2},
        {140, h - 121, 2},
        {211, 0, 3},
    };
    Sinking sink(chart.get());
    std::vector<int> seen;
    sink->onPoint = [&] { seen.push_back(std::fegetround()); };
    Pixels nearest;
    for (const RoundingMode& m : kRoundingModes) {
        seen.clear();
        {
            CallerRounding caller(m.mode);
            Call(chart.get(), L"Draw");
            EXPECT_EQ(std::fegetround(), m.mode) << m.name << ": the caller's mode after Draw";
        }
        EXPECT_EQ(seen, std::vector<int>(8, m.mode)) << m.name << ": NewPoint handlers";
        Pixels px = ReadPicture(chart.get());
        for (const Mark& k : marks) {
            const COLORREF colour = forms::PaletteColour(k.entry);
            EXPECT_EQ(px.at(k.column, k.row), colour) << m.name << " at " << k.column << ", " << k.row;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                EXPECT_NE(px.at(k.column + dx, k.row + dy), colour) << m.name << " beside " << k.column << ", " << k.row;
        }
        for (int row = 0; row < h; ++row)
            EXPECT_NE(px.at(201, row), forms::PaletteColour(3)) << m.name << ": the point above the top edge, row " << row;
        if (m.mode == FE_TONEAREST) nearest = px;
        else EXPECT_TRUE(px.bits == nearest.bits) << m.name << ": the picture of rounding to nearest";
    }

    sink->onPoint = [] { std::fesetround(FE_UPWARD); };
    {
        CallerRounding caller(FE_TONEAREST);
        Call(chart.get(), L"Draw");
        EXPECT_EQ(std::fegetround(), FE_UPWARD) << "the mode a handler left";
    }
    EXPECT_TRUE(ReadPicture(chart.get()).bits == nearest.bits);
}

TEST_F(ChartTest, PixelsShowAxesTicksPointsAndLegends) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    Put(chart.get(), L"CoordMetric", Variant(1.0));
    // samples off the axes: x = -2.5, -1.5, ..., 2.5; the third entry only sets the extents
    AddEntry(chart.get(), L"f", L"1+x", -2.5, 3, -3, 3, 1);
    AddEntry(chart.get(), L"g", L"1-x", -2.5, 3, -3, 3, 1);
    AddEntry(chart.get(), L"h", L"x", -3, 3, -3, 3, -1);
    Call(chart.get(), L"Draw");
    short type = 0;
    Pixels px = ReadPicture(chart.get(), &type);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    auto* c = com::As<chart::Chart>(chart.get());
    ASSERT_EQ(px.w, c->surface().pixelWidth());
    Scale s{-3, 3, 3, -3, px.w, px.h};
    const int x0 = s.px(0), y0 = s.py(0);
    // axes through the origin, away from the tick marks
    for (double at : {-2.5, -0.5, 0.5, 2.5}) {
        EXPECT_EQ(px.at(s.px(at), y0), kBlack) << "x axis at " << at;
        EXPECT_EQ(px.at(x0, s.py(at)), kBlack) << "y axis at " << at;
    }
    // tick marks at -2 .. 2 (the ends sit on the edge), 8 pixels long and centred
    for (int i = -2; i <= 2; ++i) {
        // At the origin the axes cross, so the pixels beyond the mark's ends are black and the
        // white check below would fail.
        if (i == 0) continue;
        for (int d = -4; d <= 4; ++d) {
            EXPECT_EQ(px.at(s.px(i), y0 + d), kBlack) << "x tick " << i << " " << d;
            EXPECT_EQ(px.at(x0 + d, s.py(i)), kBlack) << "y tick " << i << " " << d;
        }
        // One pixel past either end must be white, which pins the mark's length as well as its
        // position.
        for (int d : {-5, 5}) {
            EXPECT_EQ(px.at(s.px(i), y0 + d), kWhite) << "x tick " << i << " " << d;
            EXPECT_EQ(px.at(x0 + d, s.py(i)), kWhite) << "y tick " << i << " " << d;
        }
    }
    // samples in palette colours 0 and 1 at the scale's pixel
    const COLORREF blue = forms::PaletteColour(1);
    EXPECT_EQ(px.at(s.px(0.5), s.py(1.5)), kBlack);
    EXPECT_EQ(px.at(s.px(1.5), s.py(-0.5)), blue);
    EXPECT_EQ(px.at(s.px(-1.5), s.py(2.5)), blue);
    EXPECT_EQ(px.at(s.px(0.5), s.py(0.5)), blue);
    // legends: the second one blue, 240 twips lower
    const int right = s.px(-1.5) - 2, bottom = s.py(1);
    // The area searched is left of x = -1.5 and above y = 1, where no sample lies: the first entry
    // is at -1.5 for x = -2.5, and the second at 3.5, above the surface. What is found there is
    // legend text.
    int first = px.firstRow(kBlack, 0, right, 0, bottom), second = px.firstRow(blue, 0, right, 0, bottom);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // There are 1440 twips to the inch, so at 96 dpi the distance is 240 * 96 / 1440 = 16 pixels.
    EXPECT_EQ(second - first, static_cast<int>(std::lround(240.0 * forms::ScreenDpi(true) / 1440.0)));

    // the next Draw clears the surface
    auto list = Obj(Call(chart.get(), L"FncInfos"));
    Put(Obj(Call(list.get(), L"Item", {Variant(2)})).get(), L"Interval", Variant(-1.0));
    Call(chart.get(), L"Draw");
    Pixels next = ReadPicture(chart.get());
    EXPECT_EQ(next.at(s.px(1.5), s.py(-0.5)), kWhite);
    EXPECT_EQ(next.at(s.px(0.5), s.py(1.5)), kBlack);
    EXPECT_GT(px.count(blue), next.count(blue)) << "only the legend is left in blue";
}

// Spacings finer than a pixel, and marks that lie far from the origin: each Draw returns, the
// marks that can be seen are drawn, and a spacing too fine to move the counter paints no bar.
TEST_F(ChartTest, TickMarksOfEverySpacingEndAndShowWhatCanBeSeen) {
    struct Case {
        double metric, xLow, xHigh;
        std::vector<double> marks;  // x ticks expected at these x
        double clear;               // no x tick at this x
    };
    // For spacing 0.25 the expected marks are multiples of it, and 101.125 lies halfway between
    // 101 and 101.25. The other rows expect no mark at their clear position.
    const Case cases[] = {
        {1e-30, -2, 2, {}, 1},
        {1e-9, -2, 2, {}, 1},
        {1e-9, 100, 102, {}, 101},
        {0.25, 100, 102, {100.25, 101, 101.75}, 101.125},
        {0, -2, 2, {}, 1},
    };
    for (const Case& c : cases) {
        ChartEnv env;
        auto chart = env.NewChart(L"c");
        Put(chart.get(), L"CoordMetric", Variant(c.metric));
        // The constant 9 lies far above the y range of -2 to 2, so no sample can colour a pixel
        // that is checked for a mark.
        AddEntry(chart.get(), L"f", L"9", c.xLow, c.xHigh, -2, 2, 4);
        EXPECT_TRUE(TryCall(chart.get(), L"Draw").ok()) << c.metric;
        Pixels px = ReadPicture(chart.get());
        Scale s{c.xLow, 2, c.xHigh, -2, px.w, px.h};
        const int y0 = s.py(0);
        EXPECT_EQ(px.at(s.px((c.xLow + c.xHigh) / 2), y0), kBlack) << c.metric << ": the x axis";
        // Four pixels above the axis is the upper end of a mark, so black there cannot come from
        // the axis itself.
        for (double at : c.marks) EXPECT_EQ(px.at(s.px(at), y0 - 4), kBlack) << c.metric << ": x tick at " << at;
        EXPECT_EQ(px.at(s.px(c.clear), y0 - 4), kWhite) << c.metric << " at " << c.clear;
        // The y axis is in view only when the x range includes 0, which the ranges starting at 100
        // do not.
        if (c.xLow < 0) {
            EXPECT_EQ(px.at(s.px(0) + 4, s.py(1)), kWhite) << c.metric << ": no y ticks at 1";
        }
        frame::UnloadLibrary();
    }
}

TEST_F(ChartTest, ThePictureOutlivesTheChart) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"x", -1, 1, -1, 1, 1);
    Call(chart.get(), L"Draw");
    Ptr<IDispatch> picture = Obj(Call(chart.get(), L"Picture"));
    // Delete and the reset drop the chart while the test keeps its own reference to the picture,
    // which has to go on answering.
    Call(chart.get(), L"Delete");
    chart.reset();
    Ptr<IPicture> pic;
    picture->QueryInterface(IID_IPicture, pic.putVoid());
    ASSERT_TRUE(pic);
    OLE_XSIZE_HIMETRIC w = 0;
    EXPECT_EQ(pic->get_Width(&w), S_OK);
    EXPECT_GT(w, 0);
}

// gtest runs tests in the order they are defined unless told to shuffle, so this check follows the
// chart tests above. The library is unloaded before counting, so an object still alive then is one
// that a reference was left on.
TEST(ChartDrawEnd, NoObjectIsLeftAlive) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

}  // namespace
