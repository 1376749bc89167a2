/*
 * Lays out a modal box whose text rows wait outside the panel and slide to its centre one after
 * another. Fill must run before ShowModal: it parks the rows and sets the first target_. ShowModal
 * then starts the timer, whose ticks reach Tick through form_.onTick; Tick moves row current_ and
 * picks the next target_ when that row arrives.
 */
#include "about/about_form.h"
#include <algorithm>
#include "about/slide.h"
#include "com/server.h"

namespace k10::about {

namespace {
constexpr int kOkId = IDOK;
}  // namespace

AboutForm::AboutForm() : form_(kName), fra_(form_.hwnd()), cmdOk_(form_.hwnd(), kOkId, L"&Ok", true) {
    // Row 0 exists from here on, so Fill may use rows_[0] and rows_.back() unchecked and build the
    // later rows from it.
    rows_.push_back(std::make_unique<forms::Label>(fra_.hwnd(), L"Arial", 12, true, true));
    rows_[0]->setVisible(true);
    form_.onCommand = [this](int id) {
        if (id == kOkId) form_.Unload();
    };
    form_.onTick = [this] { Tick(); };
}

AboutForm::~AboutForm() {
    // Windows go before classes: UnregisterClassW fails while a window of the class still exists.
    rows_.clear();
    form_.Destroy();
    for (const wchar_t* cls : {forms::Label::kClassName, forms::Panel::kClassName, forms::DialogForm::kClassName})
        UnregisterClassW(cls, com::ThisModule());  // fails while another about box uses the class
}

void AboutForm::Fill(const std::wstring& caption, HICON icon, const std::wstring& firstLine,
    const std::vector<std::wstring>& lines) {
    form_.setCaption(caption);
    rows_[0]->setText(firstLine);
    rows_[0]->setTop(kGap);
    int64_t panelWidth = rows_[0]->width() + 300;
    for (const std::wstring& line : lines) {
        const forms::Label& above = *rows_.back();
        auto row = std::make_unique<forms::Label>(fra_.hwnd(), *rows_[0]);
        row->setVisible(true);
        row->setText(line);
        row->setTop(above.top() + above.height() + kGap);
        panelWidth = std::max<int64_t>(panelWidth, row->width() + 300);
        rows_.push_back(std::move(row));
    }
    const int32_t borderW = fra_.width() - fra_.innerWidth();
    const int32_t borderH = fra_.height() - fra_.innerHeight();
    const int32_t clientW = static_cast<int32_t>(std::min<int64_t>(panelWidth + borderW, INT32_MAX / 2));
    form_.setClientSize(clientW, form_.clientHeight());
    fra_.Move(0, 0, form_.clientWidth(), fra_.height());
    const int32_t w = fra_.innerWidth();
    for (size_t k = 0; k < rows_.size(); ++k) {
        forms::Label& row = *rows_[k];
        row.setForeColor(k % 2 == 0 ? kEvenColor : kOddColor);
        // With w = 3000, row 0 waits at 3100, past the right edge, and a row 1 of width 800 at
        // -900, so it ends 100 twips left of the panel.
        row.setLeft(k % 2 == 0 ? w + kGap : -row.width() - kGap);
    }
    const forms::Label& last = *rows_.back();
    form_.setClientSize(form_.clientWidth(), last.top() + last.height() + kGap + borderH + kButtonHeight);
    const int32_t s = form_.clientHeight();
    fra_.Move(0, 0, form_.clientWidth(), s - kButtonHeight);
    cmdOk_.Move(0, s - kButtonHeight, form_.clientWidth(), kButtonHeight);
    target_ = CenteredLeft(w, rows_[0]->width());
    current_ = 0;
    form_.setIcon(icon);
}

void AboutForm::ShowModal() {
    // Set first, because form_.ShowModal returns only after the dialog is closed.
    form_.setTimer(kTickMs, true);
    SetFocus(cmdOk_.hwnd());
    form_.ShowModal();
}

void AboutForm::Tick() noexcept {
    try {
        forms::Label& row = *rows_[current_];
        // StepTowards lands exactly on target_, so the equality test below can be met: 3100 with
        // target 1000 takes six ticks, 2750, 2400, 2050, 1700, 1350, 1000.
        row.setLeft(StepTowards(row.left(), target_));
        if (row.left() != target_) return;
        if (++current_ == rows_.size()) {
            current_ = 0;
            form_.setTimer(0, false);
        } else {
            target_ = CenteredLeft(fra_.innerWidth(), rows_[current_]->width());
        }
    } catch (...) {
        form_.setTimer(0, false);  // nobody could receive it: the animation ends
    }
}

}  // namespace k10::about
