// The picture box drawing surface, control arrays and the palette.
#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>
#include "forms/container.h"
#include "forms/palette.h"
#include "forms/pump.h"
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/rounding_modes.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::forms;

TEST(Forms, PictureBoxStartsWithTheDesignTimeSizeInTwips) {
    PictureBox box;
    EXPECT_EQ(box.width(), 4680);
    EXPECT_EQ(box.height(), 3195);
    int dpi = ScreenDpi();
    // A twip is 1/1440 inch, so at 96 dpi the width is 4680 * 96 / 1440 = 312 pixels; the integer
    // division drops a fraction.
    EXPECT_EQ(box.pixelWidth(), 4680 * dpi / 1440);
    EXPECT_EQ(box.pixel(0, 0), RGB(255, 255, 255));
}

TEST(Forms, UserScaleWithYGrowingUpwards) {
    PictureBox box;
    // The extents are differences of the corners: width 2 - (-2) = 4, height -4 - 4 = -8. The
    // negative height is what turns the y axis upwards.
    box.Scale(-2, 4, 2, -4);  // left, top, right, bottom
    EXPECT_FLOAT_EQ(box.scaleLeft(), -2);
    EXPECT_FLOAT_EQ(box.scaleTop(), 4);
    EXPECT_FLOAT_EQ(box.scaleWidth(), 4);
    EXPECT_FLOAT_EQ(box.scaleHeight(), -8);
    EXPECT_FLOAT_EQ(box.pixelsToUserX(static_cast<float>(box.pixelWidth())), 4);
    EXPECT_LT(box.pixelsToUserY(4), 0) << "a downward pixel distance is negative in user units";
    box.Point(0, 0, RGB(255, 0, 0));
    // User (0, 0) lies halfway along both axes. For an odd size such as 213 pixels that is 106.5,
    // which must round up to (213 + 1) / 2 = 107; truncating would hit the pixel before it.
    EXPECT_EQ(box.pixel((box.pixelWidth() + 1) / 2, (box.pixelHeight() + 1) / 2), RGB(255, 0, 0)) << "the centre, rounded";
    box.Point(-2, 4, RGB(0, 0, 255));
    EXPECT_EQ(box.pixel(0, 0), RGB(0, 0, 255)) << "the top-left corner";
}

TEST(Forms, LinesIncludeBothEndsAndClearRestoresTheBackground) {
    PictureBox box;
    // One user unit per pixel, so the coordinates below are also the pixel indexes read back.
    box.Scale(0, 0, static_cast<float>(box.pixelWidth()), static_cast<float>(box.pixelHeight()));
    box.setForeColor(RGB(0, 128, 0));
    box.Line(10, 20, 30, 20);
    for (int x : {10, 20, 30}) EXPECT_EQ(box.pixel(x, 20), RGB(0, 128, 0)) << x;
    EXPECT_EQ(box.pixel(31, 20), RGB(255, 255, 255));
    EXPECT_EQ(box.pixel(20, 21), RGB(255, 255, 255));
    box.Clear();
    EXPECT_EQ(box.pixel(20, 20), RGB(255, 255, 255));
    EXPECT_FLOAT_EQ(box.currentX(), 0);
}

// A point sets the pixel that the platform's own pixel call sets (the end point of a line of
// no length): every palette colour and a colour of another kind, the rounding of the user scale
// at pixel edges, clipping outside the image, points drawn over lines and text.
TEST(Forms, PointsSetThePixelsOfThePlatformsPixelCall) {
    PictureBox points, reference;
    for (PictureBox* b : {&points, &reference}) b->Scale(-3, 2, 3, -2);
    // The size of one pixel in user units. h is negative because y runs from 2 down to -2, so
    // adding k * h moves down the image.
    const float w = points.scaleWidth() / static_cast<float>(points.pixelWidth());
    const float h = points.scaleHeight() / static_cast<float>(points.pixelHeight());
    std::vector<std::pair<float, float>> at;
    // Offsets on and close to half a pixel, where a different rounding rule would pick the
    // neighbouring pixel.
    for (float k : {-0.5f, -0.49f, 0.49f, 0.5f, 0.51f, 1.5f})
        for (float y : {2.0f, 0.0f, -2.0f}) at.push_back({-3 + k * w, y + k * h});
    // With h negative, this y is half a pixel above the top edge. An x of 3.0 maps to
    // pixelWidth(), one past the last column.
    for (float x : {-3.5f, 3.0f, 3.2f, 0.0f}) at.push_back({x, 2 - h * 0.5f});
    for (float y : {2.5f, -2.0f, -2.2f}) at.push_back({1.0f, y});
    // Far beyond what an int pixel coordinate can hold, so the conversion itself is tested too.
    at.push_back({1e30f, -1e30f});
    for (PictureBox* b : {&points, &reference}) {
        b->Line(-3, 0, 3, 0, RGB(0, 0, 0));
        b->MoveTo(-3, 2);
        b->Print(L"SIN(x)");
    }
    for (int k = 0; k < 17; ++k) {
        const COLORREF c = k < 16 ? PaletteColour(k) : PALETTEINDEX(3);
        for (size_t i = 0; i < at.size(); ++i) {
            // Colour k starts k places further into the list and moves 7 * k pixels to the right,
            // so the colours do not all draw in the same order or at the same place.
            const auto [x, y] = at[(i + static_cast<size_t>(k)) % at.size()];
            points.Point(x + static_cast<float>(k) * w * 7, y, c);
            reference.Line(x + static_cast<float>(k) * w * 7, y, x + static_cast<float>(k) * w * 7, y, c);
        }
    }
    for (int py = 0; py < points.pixelHeight(); ++py)
        for (int px = 0; px < points.pixelWidth(); ++px)
            ASSERT_EQ(points.pixel(px, py), reference.pixel(px, py)) << px << ", " << py;
}

// With one user unit per pixel, a point on a pixel border belongs to the pixel after it, a point
// just before the border to the pixel before it, and a point on or beyond the border after the
// last pixel is clipped, at either end of either axis: the same in every rounding mode.
TEST(Forms, PointsAtPixelBordersRoundTheSameInEveryRoundingMode) {
    const COLORREF red = RGB(255, 0, 0);
    const float d = 1.0f / 1024;
    for (const test::RoundingMode& m : test::kRoundingModes) {
        PictureBox box;
        const int w = box.pixelWidth(), h = box.pixelHeight();
        const float right = static_cast<float>(w), bottom = static_cast<float>(h);
        box.Scale(0, 0, right, bottom);
        struct Case {
            float x, y;
            int column, row;  // outside the image: clipped
        };
        const Case cases[] = {
            {10.5f, 20.5f, 11, 21},
            {30.5f - d, 40.5f - d, 30, 40},
            {50.25f, 60.75f, 50, 61},
            {-0.5f, 70.5f, 0, 71},
            {-0.5f - d, 80.5f, -1, 81},
            {90.5f, -0.5f - d, 91, -1},
            {right - 0.5f - d, 100.5f, w - 1, 101},
            {right - 0.5f, 110.5f, w, 111},
            {120.5f, bottom - 0.5f, 121, h},
        };
        {
            test::CallerRounding caller(m.mode);
            for (const Case& c : cases) box.Point(c.x, c.y, red);
        }
        for (const Case& c : cases) {
            if (c.column >= 0 && c.row >= 0 && c.column < w && c.row < h) {
                EXPECT_EQ(box.pixel(c.column, c.row), red) << m.name << " at " << c.x << ", " << c.y;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                    EXPECT_NE(box.pixel(c.column + dx, c.row + dy), red) << m.name << " beside " << c.x << ", " << c.y;
            } else {
                EXPECT_NE(box.pixel(std::clamp(c.column, 0, w - 1), std::clamp(c.row, 0, h - 1)), red)
                    << m.name << ": clipped at " << c.x << ", " << c.y;
            }
        }
    }
}

TEST(Forms, TextIsWrittenAtTheTextPositionInTheForegroundColour) {
    PictureBox box;
    box.Scale(0, 0, static_cast<float>(box.pixelWidth()), static_cast<float>(box.pixelHeight()));
    box.setForeColor(RGB(128, 0, 0));
    box.MoveTo(5, 5);
    float h = box.textHeight(L"Wq");
    box.Print(L"WWWW");
    EXPECT_GT(box.textWidth(L"WWWW"), 10);
    int coloured = 0;
    // Exact matches count, so pixels blended by font smoothing are left out; the low bound of 10
    // avoids depending on the shapes of one font.
    for (int y = 5; y < 5 + static_cast<int>(h); ++y)
        for (int x = 5; x < 5 + static_cast<int>(box.textWidth(L"WWWW")); ++x) coloured += box.pixel(x, y) == RGB(128, 0, 0);
    EXPECT_GT(coloured, 10);
    EXPECT_FLOAT_EQ(box.currentY(), 5 + h) << "the text position moves to the next line";
}

TEST(Forms, PictureIsACopyOfTheImageAtTheTimeOfTheCall) {
    PictureBox box;
    box.Point(0, 0, RGB(0, 0, 0));
    auto pic = box.picture();
    ASSERT_TRUE(pic);
    IDispatch* d = pic.get();
    EXPECT_EQ(test::I4(test::Call(d, L"Type")), 1) << "a bitmap";
    OLE_HANDLE handle = 0;
    com::Ptr<IPicture> p = pic.query<IPicture>();
    ASSERT_TRUE(p);
    p->get_Handle(&handle);
    box.Clear();  // later drawing does not reach the copy
    // OLE_HANDLE has 32 bits; going through UINT_PTR widens it to pointer size before the cast to
    // a handle.
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // GDI does not delete a bitmap that is selected into a DC, so it is taken out before the
    // picture is released.
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(Forms, ControlArrayElementsStartWithTheDesignTimeProperties) {
    ControlArray<PictureBox> boxes;
    // Element 0 exists without a Load and serves as the model: the width set here is the one
    // element 1 starts with.
    boxes[0].setSize(1440, 720);
    PictureBox& one = boxes.Load(1);
    EXPECT_EQ(one.width(), 1440);
    EXPECT_EQ(boxes.ubound(), 1);
    EXPECT_THROW(boxes.Load(1), Error);
    EXPECT_THROW(boxes.Unload(0), Error);
    boxes.Unload(1);
    EXPECT_THROW(boxes[1], Error);
}

TEST(Forms, PaletteHasSixteenColours) {
    EXPECT_EQ(PaletteColour(0), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(1), RGB(0, 0, 128));
    EXPECT_EQ(PaletteColour(6), RGB(128, 128, 0));
    EXPECT_EQ(PaletteColour(12), RGB(255, 0, 0));
    EXPECT_EQ(PaletteColour(15), RGB(255, 255, 255));
    // -1 and 16 are the nearest indexes outside 0 to 15, where a bound that is off by one would
    // show.
    for (int bad : {-1, 16, 1000}) {
        try {
            PaletteColour(bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number, RuntimeErrorNumber(5));
        }
    }
}

TEST(Forms, PumpReturnsWhenTheQueueIsEmpty) {
    int seen = 0;
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    for (int i = 0; i < 5; ++i) PostMessageW(w, WM_NULL, 0, 0);
    PumpMessages();
    MSG m;
    // The null window makes the check cover the thread's whole queue. PumpMessages must have taken
    // all five messages and then returned instead of waiting for a sixth.
    seen = PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(seen, 0);
    DestroyWindow(w);
}
