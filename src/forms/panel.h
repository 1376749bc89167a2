// A bordered child panel that holds and clips other windows; sizes in twips.
#pragma once
#include <cstdint>
#include "forms/window.h"

namespace k10::forms {

class Panel : public Window {
public:
    static constexpr const wchar_t* kClassName = L"Korvel10.Panel";
    explicit Panel(HWND parent);

    // Outer size (with the border) and inner size, in twips.
    int32_t width() const;
    int32_t height() const;
    int32_t innerWidth() const;
    int32_t innerHeight() const;
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
};

}  // namespace k10::forms
