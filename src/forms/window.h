// A window owned by a C++ object: registration of its class, messages routed to Handle, and
// destruction with the object.
#pragma once
#include <windows.h>

namespace k10::forms {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }
    // Ends the window now (the object stays; hwnd() becomes null).
    void Destroy();

protected:
    // Registers the class (once per process) and creates the window; raises qelErrUnexpected
    // when the window cannot be made.
    void Create(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, int x, int y, int w, int h,
        HWND parent);
    virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

}  // namespace k10::forms
