// A text label inside a parent window: text, colour, font, position and auto-size in twips.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "forms/gdi.h"
#include "forms/window.h"

namespace k10::forms {

class Label : public Window {
public:
    static constexpr const wchar_t* kClassName = L"Korvel10.Label";
    // An empty, hidden, auto-sized label with the font face, point size, bold and italic.
    Label(HWND parent, std::wstring_view face, int points, bool bold, bool italic);
    // A further element of a control array: the design-time properties of `design`, hidden, empty.
    Label(HWND parent, const Label& design);

    const std::wstring& text() const { return text_; }
    void setText(std::wstring_view text);
    COLORREF foreColor() const { return fore_; }
    void setForeColor(COLORREF c);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Position and size in twips of the parent's client area; the size follows the text.
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setLeft(int32_t tw);
    void setTop(int32_t tw);

private:
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
    void Make(HWND parent);
    void Place();
    void Paint();

    LOGFONTW logFont_{};
    GdiObject<HFONT> font_;
    std::wstring text_;
    COLORREF fore_ = RGB(0, 0, 0);
    bool visible_ = false;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace k10::forms
