// An off-screen picture box: a DIB section sized in twips at the screen's resolution, a user
// scale, lines, points, text, and its image as a picture.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <cstdint>
#include <string_view>
#include "com/ptr.h"
#include "forms/gdi.h"

namespace k10::forms {

class PictureBox {
public:
    // The design-time box: 4680 x 3195 twips, white background, black foreground, Arial 8 pt.
    PictureBox();
    // A new element of a control array: the design-time properties of `design`, a blank image.
    explicit PictureBox(const PictureBox& design);
    PictureBox& operator=(const PictureBox&) = delete;

    float width() const { return widthTw_; }    // twips
    float height() const { return heightTw_; }  // twips
    // Resizes (twips); the image is cleared to the background colour.
    void setSize(float widthTw, float heightTw);
    int pixelWidth() const { return pw_; }
    int pixelHeight() const { return ph_; }

    // User scale by two corners: (x1, y1) is the top-left, (x2, y2) the bottom-right corner.
    void Scale(float x1, float y1, float x2, float y2);
    float scaleLeft() const { return left_; }
    float scaleTop() const { return top_; }
    float scaleWidth() const { return sw_; }
    float scaleHeight() const { return sh_; }
    // A distance of n pixels in user units, horizontally or vertically (signed as the scale).
    float pixelsToUserX(float n) const { return n * sw_ / static_cast<float>(pw_); }
    float pixelsToUserY(float n) const { return n * sh_ / static_cast<float>(ph_); }
    // A distance in twips in user units.
    float twipsToUserX(float tw) const { return pixelsToUserX(tw * static_cast<float>(dpiX_) / 1440.0f); }
    float twipsToUserY(float tw) const { return pixelsToUserY(tw * static_cast<float>(dpiY_) / 1440.0f); }

    COLORREF foreColor() const { return fore_; }
    void setForeColor(COLORREF c) { fore_ = c; }
    COLORREF backColor() const { return back_; }

    // Clears to the background colour; the text position returns to the top-left corner.
    void Clear();
    void Line(float x1, float y1, float x2, float y2);
    void Line(float x1, float y1, float x2, float y2, COLORREF c);
    void Point(float x, float y, COLORREF c);
    float currentX() const { return cx_; }
    float currentY() const { return cy_; }
    void MoveTo(float x, float y) {
        cx_ = x;
        cy_ = y;
    }
    // Writes text at the text position in the foreground colour; the position moves to the
    // start of the next line.
    void Print(std::wstring_view text);
    float textWidth(std::wstring_view text) const;
    float textHeight(std::wstring_view text) const;

    // Pixel colour at device coordinates (CLR_INVALID outside).
    COLORREF pixel(int x, int y) const;
    // A copy of the image as it is now (picture type bitmap).
    com::Ptr<IPictureDisp> picture() const;

private:
    void Allocate();
    int toPixelX(float x) const;
    int toPixelY(float y) const;

    float widthTw_, heightTw_;
    int dpiX_, dpiY_;
    int pw_ = 0, ph_ = 0;
    float left_ = 0, top_ = 0, sw_ = 1, sh_ = 1;
    COLORREF fore_ = RGB(0, 0, 0), back_ = RGB(255, 255, 255);
    float cx_ = 0, cy_ = 0;
    MemoryDC dc_;
    GdiObject<HBITMAP> bitmap_;
    GdiObject<HFONT> font_;
    HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
    bool scaled_ = false;
    uint32_t* pixels_ = nullptr;  // the DIB's pixels, top-down rows of pw_
    bool gdiPending_ = false;     // GDI drew since the last direct pixel write

public:
    ~PictureBox();
};

}  // namespace k10::forms
