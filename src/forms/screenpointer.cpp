#include "forms/screenpointer.h"
#include <windows.h>
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::forms {

namespace {

struct PointerState {
    int32_t shape = kPointerDefault;
    HCURSOR before = nullptr;  // the cursor shown when the shape left the default
};

// The standard cursors of shapes 1 to 15 (0 is whatever was shown before).
const wchar_t* CursorOf(int32_t shape) {
    static const wchar_t* const kCursors[] = {nullptr, IDC_ARROW, IDC_CROSS, IDC_IBEAM, IDC_ICON, IDC_SIZE, IDC_SIZENESW,
        IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW, IDC_WAIT, IDC_NO, IDC_APPSTARTING, IDC_HELP, IDC_SIZEALL};
    return kCursors[shape];
}

}  // namespace

int32_t ScreenPointer() { return frame::State().slot<PointerState>().shape; }

void SetScreenPointer(int32_t shape) {
    if (shape < 0 || shape > 15) frame::RaiseRuntime(380);
    PointerState& s = frame::State().slot<PointerState>();
    if (shape == kPointerDefault) {
        if (s.shape != kPointerDefault) SetCursor(s.before);
    } else {
        HCURSOR shown = SetCursor(LoadCursorW(nullptr, CursorOf(shape)));
        if (s.shape == kPointerDefault) s.before = shown;
    }
    s.shape = shape;
}

HourglassScope::HourglassScope() : saved_(ScreenPointer()) { SetScreenPointer(kPointerHourglass); }

void HourglassScope::Restore() noexcept {
    if (!active_) return;
    active_ = false;
    SetScreenPointer(saved_);  // a shape read back is always valid: cannot raise
}

}  // namespace k10::forms
