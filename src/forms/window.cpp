/*
 * Ties a window handle to a C++ object. Create passes the object to the system, Proc stores it in
 * the window's user data on WM_NCCREATE, and later messages find it there and go to the virtual
 * Handle. Either side may end first, and each path clears both links.
 */
#include "forms/window.h"
#include "com/server.h"
#include "frame/errors.h"

namespace k10::forms {

using namespace k10::frame;

Window::~Window() { Destroy(); }

void Window::Destroy() {
    if (!hwnd_) return;
    HWND h = hwnd_;
    // Detached before DestroyWindow, so messages sent during destruction get default handling;
    // when called from the destructor, the derived part is already gone.
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    DestroyWindow(h);
}

void Window::Create(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, int x, int y, int w, int h,
    HWND parent) {
    HINSTANCE module = com::ThisModule();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(module, className, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hInstance = module;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        RegisterClassExW(&wc);  // a failure shows in the creation below
    }
    HWND made = CreateWindowExW(exStyle, className, text, style, x, y, w, h, parent, nullptr, module, this);
    if (!made) RaiseError(qelErrUnexpected);
}

LRESULT Window::Handle(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, when no object is attached.
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // Also reached when the system destroys the window, for example together with its parent.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->Handle(msg, wp, lp);
}

}  // namespace k10::forms
