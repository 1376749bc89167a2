#include "forms/picturebox.h"
#include <olectl.h>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include "com/error.h"
#include "com/faults.h"

namespace k10::forms {

namespace {
// The greatest whole number not above v, for v within the range of a 32-bit integer, the same in
// every rounding mode: lrint gives floor(v) or the whole number above it, by the mode, and does
// not switch the x87 control word as floor() and a conversion to an integer do. v reaches lrint
// as a double, and x87 code reads it back as that double after the call; the 32-bit result it
// reads back from memory without a stall.
int32_t FloorInteger(double v) {
    const long n = std::lrint(v);
    return static_cast<int32_t>(static_cast<double>(n) > v ? n - 1 : n);
}

// A top-down 32-bit DIB section of w x h pixels; its pixels in *pixels when asked for.
GdiObject<HBITMAP> CreateDib(HDC dc, int w, int h, uint32_t** pixels = nullptr) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run top-down, which the index calculation in Point relies
    // on.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> bmp(K10_FALLIBLE(nullptr, CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)));
    if (!bmp) throw std::bad_alloc();
    if (pixels) *pixels = static_cast<uint32_t*>(bits);
    return bmp;
}
}  // namespace

// Falls back to 96 when there is no screen DC or it reports no usable resolution, so callers can
// divide by the result.
int ScreenDpi(bool vertical) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

PictureBox::PictureBox() : widthTw_(4680), heightTw_(3195), dpiX_(ScreenDpi(false)), dpiY_(ScreenDpi(true)) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(8, dpiY_, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Arial");
    font_ = GdiObject<HFONT>(CreateFontIndirectW(&lf));
    Allocate();
}

// The user scale, text position and image are not taken over; the new box starts with the twips
// scale.
PictureBox::PictureBox(const PictureBox& design)
    : widthTw_(design.widthTw_),
      heightTw_(design.heightTw_),
      dpiX_(design.dpiX_),
      dpiY_(design.dpiY_),
      fore_(design.fore_),
      back_(design.back_) {
    LOGFONTW lf{};
    // The font description is read back from the handle, so that each box owns a separate font.
    GetObjectW(design.font_.get(), sizeof(lf), &lf);
    font_ = GdiObject<HFONT>(CreateFontIndirectW(&lf));
    Allocate();
}

// Puts the DC's original objects back before the members are destroyed, because a bitmap or font
// must not be deleted while selected.
PictureBox::~PictureBox() {
    if (oldBitmap_) SelectObject(dc_.get(), oldBitmap_);
    if (oldFont_) SelectObject(dc_.get(), oldFont_);
}

void PictureBox::Allocate() {
    // At 96 dpi, 4680 twips become 312 pixels. The minimum of 1 keeps tiny sizes from asking for
    // an empty bitmap.
    int pw = std::max(1, static_cast<int>(std::lround(widthTw_ * static_cast<float>(dpiX_) / 1440.0f)));
    int ph = std::max(1, static_cast<int>(std::lround(heightTw_ * static_cast<float>(dpiY_) / 1440.0f)));
    uint32_t* pixels = nullptr;
    // Made before any member changes, so a failure here leaves the old image usable.
    GdiObject<HBITMAP> bmp = CreateDib(dc_.get(), pw, ph, &pixels);
    if (oldBitmap_) SelectObject(dc_.get(), oldBitmap_);
    oldBitmap_ = SelectObject(dc_.get(), bmp.get());
    // The move assignment swaps, so bmp now holds the previous bitmap, already deselected, and
    // deletes it on return.
    bitmap_ = std::move(bmp);
    pixels_ = pixels;
    if (!oldFont_) oldFont_ = SelectObject(dc_.get(), font_.get());
    pw_ = pw;
    ph_ = ph;
    // A scale set by Scale survives resizing.
    if (!scaled_) {  // the default scale is twips
        left_ = top_ = 0;
        sw_ = widthTw_;
        sh_ = heightTw_;
    }
    Clear();
}

void PictureBox::setSize(float widthTw, float heightTw) {
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(widthTw > 0) || !(heightTw > 0) || widthTw > 1e7f || heightTw > 1e7f) com::ThrowRuntimeError(380);
    const float oldW = std::exchange(widthTw_, widthTw), oldH = std::exchange(heightTw_, heightTw);
    try {
        Allocate();  // changes nothing when the new bitmap cannot be made
    } catch (...) {
        widthTw_ = oldW;
        heightTw_ = oldH;
        throw;
    }
}

void PictureBox::Scale(float x1, float y1, float x2, float y2) {
    // Equal corners would give a zero extent, by which toPixelX and toPixelY divide.
    if (x1 == x2 || y1 == y2) com::ThrowRuntimeError(5);
    left_ = x1;
    top_ = y1;
    sw_ = x2 - x1;
    sh_ = y2 - y1;
    scaled_ = true;
}

int PictureBox::toPixelX(float x) const {
    double p = (static_cast<double>(x) - left_) * pw_ / sw_;
    if (!(p > -1e8)) return -100000000;
    if (p > 1e8) return 100000000;
    return static_cast<int>(FloorInteger(p + 0.5));
}

int PictureBox::toPixelY(float y) const {
    double p = (static_cast<double>(y) - top_) * ph_ / sh_;
    if (!(p > -1e8)) return -100000000;
    if (p > 1e8) return 100000000;
    return static_cast<int>(FloorInteger(p + 0.5));
}

void PictureBox::Clear() {
    RECT r{0, 0, pw_, ph_};
    GdiObject<HBRUSH> brush(CreateSolidBrush(back_));
    FillRect(dc_.get(), &r, brush.get());
    gdiPending_ = true;
    // Uses the scale's origin, so Allocate must set the default scale before it calls Clear.
    cx_ = left_;
    cy_ = top_;
}

void PictureBox::Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, fore_); }

void PictureBox::Line(float x1, float y1, float x2, float y2, COLORREF c) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, c));
    Selected sel(dc_.get(), pen.get());
    int px2 = toPixelX(x2), py2 = toPixelY(y2);
    MoveToEx(dc_.get(), toPixelX(x1), toPixelY(y1), nullptr);
    LineTo(dc_.get(), px2, py2);
    SetPixelV(dc_.get(), px2, py2, c);  // the end point belongs to the line
    gdiPending_ = true;
    cx_ = x2;
    cy_ = y2;
}

// A plain RGB colour goes straight into the DIB's pixel (0x00RRGGBB, as the platform's point
// writes it in this format); a point outside the bitmap is clipped.
void PictureBox::Point(float x, float y, COLORREF c) {
    const int px = toPixelX(x), py = toPixelY(y);
    // Colours with a non-zero high byte are not plain RGB and are left to GDI to interpret.
    if (pixels_ && (c >> 24) == 0) {
        if (px >= 0 && py >= 0 && px < pw_ && py < ph_) {
            if (gdiPending_) {
                GdiFlush();  // what GDI still has to draw lands first
                gdiPending_ = false;
            }
            // COLORREF keeps red in the low byte but the bitmap keeps blue there, so 0x000000FF is
            // stored as 0x00FF0000.
            pixels_[static_cast<size_t>(py) * static_cast<size_t>(pw_) + static_cast<size_t>(px)] =
                (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        }
    } else {
        SetPixelV(dc_.get(), px, py, c);
    }
    cx_ = x;
    cy_ = y;
}

void PictureBox::Print(std::wstring_view text) {
    SetBkMode(dc_.get(), TRANSPARENT);
    SetTextColor(dc_.get(), fore_);
    TextOutW(dc_.get(), toPixelX(cx_), toPixelY(cy_), text.data(), static_cast<int>(text.size()));
    gdiPending_ = true;
    // The height carries the scale's sign, so with a scale that grows upwards cy_ decreases and
    // the next line still lands below.
    cy_ += textHeight(text);
    cx_ = left_;
}

float PictureBox::textWidth(std::wstring_view text) const {
    SIZE s{};
    GetTextExtentPoint32W(dc_.get(), text.data(), static_cast<int>(text.size()), &s);
    return pixelsToUserX(static_cast<float>(s.cx));
}

float PictureBox::textHeight(std::wstring_view text) const {
    SIZE s{};
    // Empty text is measured as one letter, so printing it still advances a line.
    GetTextExtentPoint32W(dc_.get(), text.empty() ? L"X" : text.data(), text.empty() ? 1 : static_cast<int>(text.size()), &s);
    return pixelsToUserY(static_cast<float>(s.cy));
}

COLORREF PictureBox::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return CLR_INVALID;
    return GetPixel(dc_.get(), x, y);
}

com::Ptr<IPictureDisp> PictureBox::picture() const {
    GdiObject<HBITMAP> copy = CreateDib(dc_.get(), pw_, ph_);
    {
        // The scope deselects the copy and then deletes the DC before the bitmap is handed over.
        MemoryDC target;
        Selected sel(target.get(), copy.get());
        BitBlt(target.get(), 0, 0, pw_, ph_, dc_.get(), 0, 0, SRCCOPY);
    }
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = copy.get();
    com::Ptr<IPictureDisp> pic;
    com::Check(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, pic.putVoid()));
    // TRUE above gave the bitmap to the picture. Releasing only after the check leaves copy to
    // delete it if the check throws.
    copy.release();
    return pic;
}

}  // namespace k10::forms
