/*
 * Wraps a push button window that is created at a provisional 75 by 25 pixels and then placed by
 * Move in twips.
 */
#include "forms/button.h"
#include "com/server.h"
#include "forms/twips.h"
#include "frame/errors.h"

namespace k10::forms {

CommandButton::CommandButton(HWND parent, int id, const wchar_t* caption, bool isDefault) : id_(id) {
    hwnd_ = CreateWindowExW(0, L"BUTTON", caption,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | static_cast<DWORD>(isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, 0, 75, 25,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), com::ThisModule(), nullptr);
    if (!hwnd_) frame::RaiseError(frame::qelErrUnexpected);
    // A new button draws in the old system font until it is given another.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

CommandButton::~CommandButton() {
    // Destroying the parent window also destroys its children, so the button may be gone already.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void CommandButton::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    MoveWindow(hwnd_, TwipsToPixels(left), TwipsToPixels(top, true), TwipsToPixels(width), TwipsToPixels(height, true), TRUE);
}

}  // namespace k10::forms
