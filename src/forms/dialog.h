// A fixed modal dialog window (no resizing, no minimise or maximise box) with a timer, its
// client area sized in twips. Commands of its buttons and ticks of its timer go to the handlers.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string_view>
#include "forms/window.h"

namespace k10::forms {

class DialogForm : public Window {
public:
    static constexpr const wchar_t* kClassName = L"Korvel10.Dialog";
    // A hidden dialog owned by the thread's active window (if any).
    explicit DialogForm(std::wstring_view caption);

    void setCaption(std::wstring_view caption);
    // The big and small icon (borrowed: the caller keeps the icon alive while the form lives).
    void setIcon(HICON icon);
    // Client area in twips.
    int32_t clientWidth() const;
    int32_t clientHeight() const;
    void setClientSize(int32_t width, int32_t height);

    // The timer: ticks every interval milliseconds while enabled; an interval of 0 stops it.
    void setTimer(uint32_t intervalMs, bool enabled);
    bool timerEnabled() const { return timerOn_; }

    // Shows the form centred on the screen, disables its owner, and runs the thread's messages
    // until the form is unloaded (Unload, the close box, Escape). A quit message ends the display
    // and is posted again.
    void ShowModal();
    // Ends the form; the modal display returns (also when this runs inside a message sent from
    // another thread, which GetMessage handles without returning).
    void Unload();

    // Handlers (no exception may leave them: they run inside the message loop).
    std::function<void(int id)> onCommand;
    std::function<void()> onTick;

private:
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
    void ApplyTimer();

    uint32_t interval_ = 0;
    bool timerOn_ = false;
};

}  // namespace k10::forms
