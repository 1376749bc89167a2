// The picture box drawing surface, control arrays and the palette.
#include <gtest/gtest.h>
#include "forms/container.h"
#include "forms/palette.h"
#include "forms/pump.h"
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::forms;

TEST(Forms, PictureBoxStartsWithTheDesignTimeSizeInTwips) {
    PictureBox box;
    EXPECT_EQ(box.width(), 4680);
    EXPECT_EQ(box.height(), 3195);
    int dpi = ScreenDpi();
    EXPECT_EQ(box.pixelWidth(), 4680 * dpi / 1440);
    EXPECT_EQ(box.pixel(0, 0), RGB(255, 255, 255));
}

TEST(Forms, UserScaleWithYGrowingUpwards) {
    PictureBox box;
    box.scale(-2, 4, 2, -4);  // left, top, right, bottom
    EXPECT_FLOAT_EQ(box.scaleLeft(), -2);
    EXPECT_FLOAT_EQ(box.scaleTop(), 4);
    EXPECT_FLOAT_EQ(box.scaleWidth(), 4);
    EXPECT_FLOAT_EQ(box.scaleHeight(), -8);
    EXPECT_FLOAT_EQ(box.pixelsToUserX(static_cast<float>(box.pixelWidth())), 4);
    EXPECT_LT(box.pixelsToUserY(4), 0) << "a downward pixel distance is negative in user units";
    box.point(0, 0, RGB(255, 0, 0));
    EXPECT_EQ(box.pixel((box.pixelWidth() + 1) / 2, (box.pixelHeight() + 1) / 2), RGB(255, 0, 0)) << "the centre, rounded";
    box.point(-2, 4, RGB(0, 0, 255));
    EXPECT_EQ(box.pixel(0, 0), RGB(0, 0, 255)) << "the top-left corner";
}

TEST(Forms, LinesIncludeBothEndsAndClearRestoresTheBackground) {
    PictureBox box;
    box.scale(0, 0, static_cast<float>(box.pixelWidth()), static_cast<float>(box.pixelHeight()));
    box.setForeColor(RGB(0, 128, 0));
    box.line(10, 20, 30, 20);
    for (int x : {10, 20, 30}) EXPECT_EQ(box.pixel(x, 20), RGB(0, 128, 0)) << x;
    EXPECT_EQ(box.pixel(31, 20), RGB(255, 255, 255));
    EXPECT_EQ(box.pixel(20, 21), RGB(255, 255, 255));
    box.clear();
    EXPECT_EQ(box.pixel(20, 20), RGB(255, 255, 255));
    EXPECT_FLOAT_EQ(box.currentX(), 0);
}

TEST(Forms, TextIsWrittenAtTheTextPositionInTheForegroundColour) {
    PictureBox box;
    box.scale(0, 0, static_cast<float>(box.pixelWidth()), static_cast<float>(box.pixelHeight()));
    box.setForeColor(RGB(128, 0, 0));
    box.moveTo(5, 5);
    float h = box.textHeight(L"Wq");
    box.print(L"WWWW");
    EXPECT_GT(box.textWidth(L"WWWW"), 10);
    int coloured = 0;
    for (int y = 5; y < 5 + static_cast<int>(h); ++y)
        for (int x = 5; x < 5 + static_cast<int>(box.textWidth(L"WWWW")); ++x) coloured += box.pixel(x, y) == RGB(128, 0, 0);
    EXPECT_GT(coloured, 10);
    EXPECT_FLOAT_EQ(box.currentY(), 5 + h) << "the text position moves to the next line";
}

TEST(Forms, PictureIsACopyOfTheImageAtTheTimeOfTheCall) {
    PictureBox box;
    box.point(0, 0, RGB(0, 0, 0));
    auto pic = box.picture();
    ASSERT_TRUE(pic);
    IDispatch* d = pic.get();
    EXPECT_EQ(test::I4(test::Call(d, L"Type")), 1) << "a bitmap";
    OLE_HANDLE handle = 0;
    com::Ptr<IPicture> p = pic.query<IPicture>();
    ASSERT_TRUE(p);
    p->get_Handle(&handle);
    box.clear();  // later drawing does not reach the copy
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(Forms, ControlArrayElementsStartWithTheDesignTimeProperties) {
    ControlArray<PictureBox> boxes;
    boxes[0].setSize(1440, 720);
    PictureBox& one = boxes.load(1);
    EXPECT_EQ(one.width(), 1440);
    EXPECT_EQ(boxes.ubound(), 1);
    EXPECT_THROW(boxes.load(1), Error);
    EXPECT_THROW(boxes.unload(0), Error);
    boxes.unload(1);
    EXPECT_THROW(boxes[1], Error);
}

TEST(Forms, PaletteHasSixteenColours) {
    EXPECT_EQ(PaletteColour(0), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(1), RGB(0, 0, 128));
    EXPECT_EQ(PaletteColour(6), RGB(128, 128, 0));
    EXPECT_EQ(PaletteColour(12), RGB(255, 0, 0));
    EXPECT_EQ(PaletteColour(15), RGB(255, 255, 255));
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
    seen = PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(seen, 0);
    DestroyWindow(w);
}
