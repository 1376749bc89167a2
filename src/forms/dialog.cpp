/*
 * Runs a popup window as a modal dialog on the calling thread. ShowModal disables the owner and
 * pumps messages until the window handle is gone, while Handle passes commands and timer ticks to
 * onCommand and onTick. Closing goes through Unload, which destroys the window and then posts an
 * empty message, because the loop tests the handle only after GetMessageW returns.
 */
#include "forms/dialog.h"
#include <string>
#include "forms/twips.h"

namespace k10::forms {

namespace {
constexpr UINT_PTR kTimerId = 1;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
}  // namespace

DialogForm::DialogForm(std::wstring_view caption) {
    HWND owner = GetActiveWindow();
    Create(kClassName, kExStyle, kStyle, std::wstring(caption).c_str(), 0, 0, 300, 200, owner);
}

void DialogForm::setCaption(std::wstring_view caption) { SetWindowTextW(hwnd(), std::wstring(caption).c_str()); }

void DialogForm::setIcon(HICON icon) {
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

int32_t DialogForm::clientWidth() const {
    RECT r{};
    GetClientRect(hwnd(), &r);
    return PixelsToTwips(r.right);
}

int32_t DialogForm::clientHeight() const {
    RECT r{};
    GetClientRect(hwnd(), &r);
    return PixelsToTwips(r.bottom, true);
}

void DialogForm::setClientSize(int32_t width, int32_t height) {
    RECT r{0, 0, TwipsToPixels(width), TwipsToPixels(height, true)};
    // The frame grows outward from 0,0, so left and top turn negative and the outer size is the
    // difference of the edges. The styles must be those the window was created with.
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogForm::setTimer(uint32_t intervalMs, bool enabled) {
    interval_ = intervalMs;
    timerOn_ = enabled;
    ApplyTimer();
}

void DialogForm::ApplyTimer() {
    if (!hwnd()) return;
    // SetTimer with the same id replaces the running timer, so a new interval restarts the wait;
    // an interval of 0 stops it.
    if (timerOn_ && interval_ > 0) SetTimer(hwnd(), kTimerId, interval_, nullptr);
    else KillTimer(hwnd(), kTimerId);
}

void DialogForm::ShowModal() {
    HWND self = hwnd();
    RECT r{};
    GetWindowRect(self, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centres on the primary screen: 1920 pixels across and a dialog 320 wide give a left edge of
    // 800.
    SetWindowPos(self, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND owner = GetWindow(self, GW_OWNER);
    // An owner that was disabled beforehand, say by another modal dialog, is left that way
    // afterwards.
    const bool disabled = owner && IsWindowEnabled(owner);
    if (disabled) EnableWindow(owner, FALSE);
    ShowWindow(self, SW_SHOW);
    SetForegroundWindow(self);
    MSG m;
    while (hwnd()) {
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            // This loop has taken the WM_QUIT, so it is posted again for the outer message loop to
            // end too.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (got < 0) break;
        // Handles Tab, Enter and Escape; the handle is tested again because sent messages can
        // destroy the window inside GetMessageW.
        if (hwnd() && IsDialogMessageW(hwnd(), &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (disabled) EnableWindow(owner, TRUE);
    Destroy();
}

void DialogForm::Unload() {
    Destroy();
    PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the modal loop
}

LRESULT DialogForm::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED || lp == 0) {
            // Escape arrives here as well, since IsDialogMessageW turns it into this command;
            // onCommand does not see it.
            if (LOWORD(wp) == IDCANCEL) {
                Unload();
            } else if (onCommand) {
                onCommand(LOWORD(wp));
            }
        }
        return 0;
    case WM_TIMER:
        if (wp == kTimerId && timerOn_ && onTick) onTick();
        return 0;
    case WM_CLOSE: Unload(); return 0;
    case WM_DESTROY:  // destroyed by someone else
        KillTimer(hwnd(), kTimerId);
        PostMessageW(nullptr, WM_NULL, 0, 0);
        return 0;
    default: return Window::Handle(msg, wp, lp);
    }
}

}  // namespace k10::forms
