// DocHand's dialogs: the filter settings it forwards, and opening and saving through the open
// and save dialogs of its FileDialog.
#include <optional>
#include "com/coerce.h"
#include "com/values.h"
#include "data/dochand.h"
#include "data/filedialog.h"
#include "frame/errors.h"

namespace k10::data {

using namespace k10::frame;

namespace {

// A given argument as a string; nullopt when it was left out.
std::optional<std::wstring> GivenText(const DocHand& doc, const VARIANT& arg) {
    // Missing and unusable differ: an argument left out gives nullopt, while one that cannot
    // become a string raises qelErrBadParam.
    if (com::IsMissing(arg)) return std::nullopt;
    com::Variant text;
    if (FAILED(com::TryCoerce(arg, VT_BSTR, text))) doc.Raise(qelErrBadParam);
    return std::wstring(com::BstrView(text.raw().bstrVal));
}

}  // namespace

std::wstring DocHand::Filter() const { return dialog_->Filter(); }
void DocHand::SetFilter(std::wstring_view value) { dialog_->SetFilter(value); }
int32_t DocHand::FilterIndex() const { return dialog_->FilterIndex(); }
void DocHand::SetFilterIndex(int32_t value) { dialog_->SetFilterIndex(value); }

void DocHand::PointDialogAtFile() {
    // The name is split at its last backslash: "C:\data\a.txt" gives the folder "C:\data\" and the
    // name "a.txt". Without a backslash the folder is cleared, so none from an earlier file stays
    // behind, and the whole text is the name.
    const size_t cut = fileName_.rfind(L'\\');
    dialog_->SetInitDir(cut == std::wstring::npos ? std::wstring_view() : std::wstring_view(fileName_).substr(0, cut + 1));
    dialog_->SetFileName(cut == std::wstring::npos ? std::wstring_view(fileName_) : std::wstring_view(fileName_).substr(cut + 1));
}

void DocHand::OpenFileByCdl(const VARIANT& initDir, const VARIANT& initFileName, bool showReadOnly, bool initReadOnly) {
    CheckNotBusy();
    // Both arguments are converted before the dialog is touched, so a bad one leaves its settings
    // as they were.
    const std::optional<std::wstring> dir = GivenText(*this, initDir), name = GivenText(*this, initFileName);
    dialog_->SetHideReadOnly(!showReadOnly);
    dialog_->SetReadOnly(initReadOnly);
    // A folder or name left out keeps what the dialog holds, such as what PointDialogAtFile set
    // for the last file opened.
    if (dir) dialog_->SetInitDir(*dir);
    if (name) dialog_->SetFileName(*name);
    dialog_->ShowOpen();
    // The constructor turned the dialog's own cancel error off, so ShowOpen returns normally after
    // a cancel and the result must be tested before FileName() is used.
    if (dialog_->Cancel()) Raise(qelErrCdlCancel);
    OpenFile(dialog_->FileName(), dialog_->ReadOnly());
}

void DocHand::SaveAsByCdl(const VARIANT& initDir, const VARIANT& initFileName, const VARIANT& defaultExt) {
    CheckNotBusy();
    // SaveAs makes the same test, but only after the user would have picked a name for nothing.
    if (ReadOnly()) Raise(qelErrReadOnly);
    const std::optional<std::wstring> dir = GivenText(*this, initDir), name = GivenText(*this, initFileName),
                                      ext = GivenText(*this, defaultExt);
    if (dir) dialog_->SetInitDir(*dir);
    if (ext) dialog_->SetDefaultExt(*ext);
    if (name) dialog_->SetFileName(*name);
    dialog_->ShowSave();
    if (dialog_->Cancel()) Raise(qelErrCdlCancel);
    SaveAs(dialog_->FileName());
}

}  // namespace k10::data
