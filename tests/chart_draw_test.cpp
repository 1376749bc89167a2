// Chart.Draw: events through real sinks, abort, error counts, the sweep's edge cases, nested
// calls, and the drawing read back from the picture's bitmap.
#include <gtest/gtest.h>
#include <olectl.h>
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

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

constexpr HRESULT Runtime(int n) { return static_cast<HRESULT>(0x800A0000u + static_cast<unsigned>(n)); }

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
        if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
        uint32_t p = bits[static_cast<size_t>(y) * w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The first row in [x0, x1) x [y0, y1) holding colour c, or -1.
    int firstRow(COLORREF c, int x0, int x1, int y0, int y1) const {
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
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP info{};
    GetObjectW(bmp, sizeof(info), &info);
    px.w = info.bmWidth;
    px.h = info.bmHeight;
    px.bits.resize(static_cast<size_t>(px.w) * px.h);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = px.w;
    bi.bmiHeader.biHeight = -px.h;
    bi.bmiHeader.biPlanes = 1;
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
    int px(double x) const { return static_cast<int>(std::floor((static_cast<float>(x) - left) * w / (right - left) + 0.5)); }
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
    Scale s{-2, 4, 2, -4, px.w, px.h};
    EXPECT_EQ(px.at(s.px(-2), s.py(-2)), kBlack) << "the one point of the first entry";
    EXPECT_EQ(px.at(s.px(-1.5), s.py(-1.5)), kWhite);
    EXPECT_GT(px.count(blue), 0) << "the second entry's legend";
    EXPECT_EQ(px.at(s.px(-2), s.py(-1)), kWhite) << "no sample of the second entry";
    sink->onPoint = nullptr;
    Call(chart.get(), L"Draw");
    EXPECT_EQ(sink->points.size(), 1u + 18u) << "the next Draw clears the flag";
}

TEST_F(ChartTest, NewFncHandlersMayChangeTheSweep) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", 0, 10, 0, 10, 1);
    Sinking sink(chart.get());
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
        for (int n = 1; n <= 76; ++n) EXPECT_EQ(e[n - 1], n == 11 ? 1 : 0) << n;
    }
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
    EXPECT_EQ(sink->points.size(), 32u) << "16 entries drawn completely";
}

TEST_F(ChartTest, SweepsThatCannotEndAndRefusedDraws) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", 1, 2, 0, 1, 0);
    Sinking sink(chart.get());
    EXPECT_EQ(TryCall(chart.get(), L"Draw").number, Runtime(6)) << "Interval 0";
    EXPECT_EQ(sink->points.size(), 1u);
    Put(entry.get(), L"Interval", Variant(1e-300));
    EXPECT_EQ(TryCall(chart.get(), L"Draw").number, Runtime(6)) << "a step that does not move x";
    EXPECT_EQ(sink->points.size(), 2u);
    Put(entry.get(), L"Interval", Variant(-1.0));
    EXPECT_TRUE(TryCall(chart.get(), L"Draw").ok()) << "a step away from the end";
    EXPECT_EQ(sink->points.size(), 2u);
    EXPECT_EQ(sink->fncs.size(), 3u);

    Put(entry.get(), L"XHigh", Variant(1.0));
    EXPECT_TRUE(Fails(TryCall(chart.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.Chart")) << "an x extent of zero width";
    auto bare = env.NewChart(L"bare", false);
    EXPECT_TRUE(Fails(TryCall(bare.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.Chart")) << "no set";
    Put(bare.get(), L"VarSet", Variant(env.set.get()));
    EXPECT_TRUE(Fails(TryCall(bare.get(), L"Draw"), qelErrBadCallContext, L"Korvel10.FncInfos")) << "no entries";

    auto strict = Obj(Call(Obj(Call(env.global.get(), L"VarSets")).get(), L"Add", {Variant(L"strict")}));
    Put(strict.get(), L"Explicit", Variant(true));
    Put(entry.get(), L"XHigh", Variant(2.0));
    Put(entry.get(), L"Interval", Variant(1.0));
    Put(chart.get(), L"VarSet", Variant(strict.get()));
    EXPECT_TRUE(Fails(TryCall(chart.get(), L"Draw"), qelErrItemNotExistant, L"Korvel10.VarSet")) << "no x in an explicit set";
    Call(strict.get(), L"Add", {Variant(L"x")});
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
    auto queued = [] {
        MSG m;
        return PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_NOREMOVE) != 0;
    };
    std::vector<bool> waiting;
    sink->onPoint = [&] {
        waiting.push_back(queued());
        if (waiting.size() == 2) PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    };
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    Call(chart.get(), L"Draw");
    ASSERT_EQ(waiting.size(), 151u);
    EXPECT_TRUE(waiting[0]);
    EXPECT_FALSE(waiting[1]) << "pumped at index 0";
    for (size_t i = 2; i <= 100; ++i) EXPECT_TRUE(waiting[i]) << i;
    EXPECT_FALSE(waiting[101]) << "pumped at index 100";
    EXPECT_FALSE(queued());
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
        if (i == 0) continue;
        for (int d = -4; d <= 4; ++d) {
            EXPECT_EQ(px.at(s.px(i), y0 + d), kBlack) << "x tick " << i << " " << d;
            EXPECT_EQ(px.at(x0 + d, s.py(i)), kBlack) << "y tick " << i << " " << d;
        }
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
    int first = px.firstRow(kBlack, 0, right, 0, bottom), second = px.firstRow(blue, 0, right, 0, bottom);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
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
        AddEntry(chart.get(), L"f", L"9", c.xLow, c.xHigh, -2, 2, 4);
        EXPECT_TRUE(TryCall(chart.get(), L"Draw").ok()) << c.metric;
        Pixels px = ReadPicture(chart.get());
        Scale s{c.xLow, 2, c.xHigh, -2, px.w, px.h};
        const int y0 = s.py(0);
        EXPECT_EQ(px.at(s.px((c.xLow + c.xHigh) / 2), y0), kBlack) << c.metric << ": the x axis";
        for (double at : c.marks) EXPECT_EQ(px.at(s.px(at), y0 - 4), kBlack) << c.metric << ": x tick at " << at;
        EXPECT_EQ(px.at(s.px(c.clear), y0 - 4), kWhite) << c.metric << " at " << c.clear;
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
    Call(chart.get(), L"Delete");
    chart.reset();
    Ptr<IPicture> pic;
    picture->QueryInterface(IID_IPicture, pic.putVoid());
    ASSERT_TRUE(pic);
    OLE_XSIZE_HIMETRIC w = 0;
    EXPECT_EQ(pic->get_Width(&w), S_OK);
    EXPECT_GT(w, 0);
}

TEST(ChartDrawEnd, NoObjectIsLeftAlive) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

}  // namespace
