// The about dialog frmAbout: a panel of text rows that slide in one after the other, the OK
// button and the icon; shown modally.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "forms/button.h"
#include "forms/dialog.h"
#include "forms/label.h"
#include "forms/panel.h"

namespace k10::about {

class AboutForm {
public:
    static constexpr const wchar_t* kName = L"frmAbout";
    static constexpr int32_t kGap = 100;           // twips above, between and below the rows
    static constexpr int32_t kButtonHeight = 375;  // twips
    static constexpr uint32_t kTickMs = 20;
    static constexpr COLORREF kEvenColor = RGB(255, 0, 255);
    static constexpr COLORREF kOddColor = RGB(0, 0, 255);

    AboutForm();
    ~AboutForm();
    AboutForm(const AboutForm&) = delete;
    AboutForm& operator=(const AboutForm&) = delete;

    // Fills and lays out the dialog: row 0 is firstLine, the further rows are lines.
    void Fill(const std::wstring& caption, HICON icon, const std::wstring& firstLine, const std::vector<std::wstring>& lines);
    // Starts the animation and shows the dialog until it is closed.
    void ShowModal();

private:
    void Tick() noexcept;

    forms::DialogForm form_;
    forms::Panel fra_;
    std::vector<std::unique_ptr<forms::Label>> rows_;
    forms::CommandButton cmdOk_;
    int32_t target_ = 0;
    size_t current_ = 0;
};

}  // namespace k10::about
