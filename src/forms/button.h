// A command button (the platform's push button) inside a parent window; moved in twips.
// Clicks reach the parent as WM_COMMAND with the button's id.
#pragma once
#include <windows.h>
#include <cstdint>

namespace k10::forms {

class CommandButton {
public:
    CommandButton(HWND parent, int id, const wchar_t* caption, bool isDefault);
    ~CommandButton();
    CommandButton(const CommandButton&) = delete;
    CommandButton& operator=(const CommandButton&) = delete;

    HWND hwnd() const { return hwnd_; }
    int id() const { return id_; }
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);

private:
    HWND hwnd_ = nullptr;
    int id_;
};

}  // namespace k10::forms
