/*
 * Sizes a child window to its text and draws that text itself. Both constructors fill logFont_ and
 * then call Make, which creates the font and the window. Later changes of text or position run
 * through Place, which measures text_ in font_ and moves the window; Paint draws from the same two
 * members.
 */
#include "forms/label.h"
#include <cwchar>
#include "forms/twips.h"

namespace k10::forms {

Label::Label(HWND parent, std::wstring_view face, int points, bool bold, bool italic) {
    // A negative height asks for character height without internal leading: 8 points at 96 dpi
    // give -11.
    logFont_.lfHeight = -MulDiv(points, ScreenDpi(true), 72);
    logFont_.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont_.lfItalic = italic ? TRUE : FALSE;
    logFont_.lfCharSet = DEFAULT_CHARSET;
    logFont_.lfQuality = ANTIALIASED_QUALITY;
    // Copies at most 31 characters; the zeroed logFont_ supplies the terminator.
    wcsncpy(logFont_.lfFaceName, std::wstring(face).c_str(), LF_FACESIZE - 1);
    Make(parent);
}

Label::Label(HWND parent, const Label& design) : logFont_(design.logFont_), fore_(design.fore_) { Make(parent); }

// The font must exist before Place measures with it. Without WS_VISIBLE the window starts hidden,
// matching visible_.
void Label::Make(HWND parent) {
    font_ = GdiObject<HFONT>(CreateFontIndirectW(&logFont_));
    Create(kClassName, 0, WS_CHILD, L"", 0, 0, 0, 0, parent);
    Place();
}

void Label::setText(std::wstring_view text) {
    text_ = text;
    SetWindowTextW(hwnd(), text_.c_str());
    Place();
}

void Label::setForeColor(COLORREF c) {
    fore_ = c;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void Label::setVisible(bool v) {
    visible_ = v;
    ShowWindow(hwnd(), v ? SW_SHOWNA : SW_HIDE);
}

void Label::setLeft(int32_t tw) {
    left_ = tw;
    Place();
}

void Label::setTop(int32_t tw) {
    top_ = tw;
    Place();
}

// Auto-size: the text's extent in the font; an empty text keeps the font's line height.
void Label::Place() {
    HDC dc = GetDC(hwnd());
    SIZE ext{0, 0};
    {
        Selected sel(dc, font_.get());
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        if (!text_.empty()) GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &ext);
        ext.cy = tm.tmHeight;
    }
    ReleaseDC(hwnd(), dc);
    width_ = PixelsToTwips(ext.cx);
    height_ = PixelsToTwips(ext.cy, true);
    SetWindowPos(hwnd(), nullptr, TwipsToPixels(left_), TwipsToPixels(top_, true), ext.cx, ext.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd(), &ps);
    RECT r;
    GetClientRect(hwnd(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    {
        Selected sel(dc, font_.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, fore_);
        TextOutW(dc, 0, 0, text_.c_str(), static_cast<int>(text_.size()));
    }
    EndPaint(hwnd(), &ps);
}

LRESULT Label::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: Paint(); return 0;
    // Paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    // Mouse input passes through to the parent beneath.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.get());
    default: return Window::Handle(msg, wp, lp);
    }
}

}  // namespace k10::forms
