#include "pattern_check.h"
#include <windows.h>
#include <olectl.h>
#include <stdexcept>
#include "com/ptr.h"
#include "gdi_handles.h"
#include "png_writer.h"

namespace chartpng {
namespace {

constexpr int kWidth = 301;  // odd, so that the rows need padding
constexpr int kHeight = 120;

// White ground, a black cross through the middle, a blue diagonal and a filled green square.
void DrawPattern(HDC dc) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, kHeight / 2, RGB(0, 0, 0));
    for (int y = 0; y < kHeight; ++y) SetPixel(dc, kWidth / 2, y, RGB(0, 0, 0));
    for (int i = 0; i < kHeight; ++i) SetPixel(dc, i * 2, i, RGB(0, 0, 128));
    for (int y = 10; y < 40; ++y)
        for (int x = 200; x < 230; ++x) SetPixel(dc, x, y, RGB(0, 128, 0));
}

}  // namespace

long CheckPngWriter(const std::wstring& path) {
    ScreenDc screen;
    OwnedBitmap bmp(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
    {
        MemoryDc dc(bmp.get());
        DrawPattern(dc.get());
    }
    // Through a picture object, the way a chart hands out its bitmap (the bitmap stays ours).
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bmp.get();
    k10::com::Ptr<IPicture> picture;
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPicture, FALSE, picture.putVoid())))
        throw std::runtime_error("cannot make a picture of the bitmap");
    WritePicturePng(picture.get(), path);
    Pixels drawn = ReadBitmap(bmp.get());
    Pixels read = ReadPng(path);
    if (read.width != drawn.width || read.height != drawn.height) return static_cast<long>(kWidth) * kHeight;
    long differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += drawn.rgb(x, y) != read.rgb(x, y);
    if (drawn.rgb(kWidth / 2, 5) != 0x000000 || drawn.rgb(210, 20) != 0x008000 || drawn.rgb(2, 1) != 0x000080) ++differ;
    return differ;
}

}  // namespace chartpng
