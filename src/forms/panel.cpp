/*
 * Creates a visible bordered child window and converts its geometry between twips and pixels,
 * reading sizes from the live window instead of storing them.
 */
#include "forms/panel.h"
#include "forms/twips.h"

namespace k10::forms {

Panel::Panel(HWND parent) {
    // The 100 x 100 pixels are provisional until Move is called.
    Create(kClassName, WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, L"", 0, 0, 100, 100, parent);
}

namespace {
RECT OuterRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}
RECT InnerRect(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return r;
}
}  // namespace

int32_t Panel::width() const {
    RECT r = OuterRect(hwnd());
    // Window rectangles are in screen coordinates, so the width needs a subtraction; client
    // rectangles start at 0.
    return PixelsToTwips(r.right - r.left);
}
int32_t Panel::height() const {
    RECT r = OuterRect(hwnd());
    return PixelsToTwips(r.bottom - r.top, true);
}
int32_t Panel::innerWidth() const { return PixelsToTwips(InnerRect(hwnd()).right); }
int32_t Panel::innerHeight() const { return PixelsToTwips(InnerRect(hwnd()).bottom, true); }

void Panel::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    MoveWindow(hwnd(), TwipsToPixels(left), TwipsToPixels(top, true), TwipsToPixels(width), TwipsToPixels(height, true), TRUE);
}

}  // namespace k10::forms
