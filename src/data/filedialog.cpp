/*
 * Wraps one common dialog control, loaded into a control array on a shared container form, as a
 * library object. The constructor counts a use of the container and loads the control; the
 * destructor unloads it and gives the use back. Property calls go through to the control, with
 * 32-bit values checked before they are narrowed to its 16-bit ones. ShowOpen and ShowSave both go
 * through Run, which records the outcome in cancel_, and they raise a cancel only when
 * cancelError_ asks for it.
 */
#include "data/filedialog.h"
#include <climits>
#include "forms/commondialog.h"
#include "forms/container.h"
#include "frame/collection.h"
#include "frame/errors.h"
#include "util/list_conversions.h"

namespace k10::data {

using namespace k10::frame;

namespace {
// FileName's parts: separated by NUL, never quoted.
constexpr wchar_t kNul[] = {L'\0'};
// The length 1 is given explicitly: a view made from the pointer alone would end at the NUL and be
// empty.
const util::ListFormat kNulList{std::wstring_view(kNul, 1), {}, {}};

bool Fits16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
}  // namespace

FileDialog::FileDialog() : LibObject(Class()) {
    // Counted before the form is fetched. When loading fails the catch block must give the use
    // back, since no destructor runs for an object whose constructor threw.
    forms::CountContainerUse(false);
    try {
        auto& array = forms::GetContainerForm().commonDialogs();
        const int16_t top = array.ubound();
        // Indexes are 16-bit: after a top of 4 the new control gets 5, but after 32767 the next
        // would not fit.
        if (top == INT16_MAX) RaiseRuntime(6);
        index_ = static_cast<int16_t>(top + 1);
        control_ = &array.Load(index_);
    } catch (...) {
        forms::CountContainerUse(true);
        throw;
    }
    // Has to stay on, because Run learns of a cancel only through the error the control raises.
    // What callers of this class see is governed by cancelError_ instead.
    control_->setCancelError(true);
    control_->setFilter(kDefaultFilter);
    control_->setFilterIndex(2);
    control_->setFlags(kDefaultFlags);
    control_->setMaxFileSize(256);
}

FileDialog::~FileDialog() {
    // Nothing may leave a destructor, and the two steps are guarded apart so that a failed unload
    // still gives the container use back.
    try {
        forms::GetContainerForm().commonDialogs().Unload(index_);
    } catch (...) {}
    control_ = nullptr;
    try {
        forms::CountContainerUse(true);
    } catch (...) {}
}

std::wstring FileDialog::DefaultExt() const { return control_->defaultExt(); }
void FileDialog::SetDefaultExt(std::wstring_view value) { control_->setDefaultExt(value); }
std::wstring FileDialog::DialogTitle() const { return control_->dialogTitle(); }
void FileDialog::SetDialogTitle(std::wstring_view value) { control_->setDialogTitle(value); }
std::wstring FileDialog::FileName() const { return control_->fileName(); }
void FileDialog::SetFileName(std::wstring_view value) { control_->setFileName(value); }

// With several files chosen, the control's text is cut at each NUL: "a", NUL, "b" becomes a
// collection of two.
com::Ptr<Collection> FileDialog::FileNames() const { return util::ListToCollection(control_->fileName(), kNulList); }

void FileDialog::SetFileNames(com::AnyObject<frame::Collection> names) {
    control_->setFileName(util::CollectionToList(names, kNulList));
}

std::wstring FileDialog::FileTitle() const { return control_->fileTitle(); }
void FileDialog::SetFileTitle(std::wstring_view value) { control_->setFileTitle(value); }
std::wstring FileDialog::Filter() const { return control_->filter(); }

void FileDialog::SetFilter(std::wstring_view value) {
    try {
        control_->setFilter(value);
    } catch (const com::Error&) {
        Raise(qelErrBadPropValue);
    }
}

int32_t FileDialog::FilterIndex() const { return control_->filterIndex(); }

void FileDialog::SetFilterIndex(int32_t value) {
    // Without this test the cast would quietly turn 40000 into -25536.
    if (!Fits16(value)) Raise(qelErrBadPropValue);
    try {
        control_->setFilterIndex(static_cast<int16_t>(value));
    } catch (const com::Error&) {
        Raise(qelErrBadPropValue);
    }
}

FDHelpCommand FileDialog::HelpCommand() const { return static_cast<FDHelpCommand>(control_->helpCommand()); }

void FileDialog::SetHelpCommand(FDHelpCommand value) {
    if (!Fits16(value)) RaiseRuntime(6);
    control_->setHelpCommand(static_cast<int16_t>(value));
}

int32_t FileDialog::HelpContext() const { return control_->helpContext(); }
void FileDialog::SetHelpContext(int32_t value) { control_->setHelpContext(value); }
std::wstring FileDialog::HelpFile() const { return control_->helpFile(); }
void FileDialog::SetHelpFile(std::wstring_view value) { control_->setHelpFile(value); }
std::wstring FileDialog::HelpKey() const { return control_->helpKey(); }
void FileDialog::SetHelpKey(std::wstring_view value) { control_->setHelpKey(value); }
std::wstring FileDialog::InitDir() const { return control_->initDir(); }
void FileDialog::SetInitDir(std::wstring_view value) { control_->setInitDir(value); }
int32_t FileDialog::MaxFileSize() const { return control_->maxFileSize(); }

void FileDialog::SetMaxFileSize(int32_t value) {
    if (!Fits16(value)) RaiseRuntime(6);
    control_->setMaxFileSize(static_cast<int16_t>(value));
}

bool FileDialog::Flag(int32_t bit) const { return (control_->flags() & bit) != 0; }

void FileDialog::SetFlag(int32_t bit, bool on) {
    const int32_t flags = control_->flags();
    // Reads the current flags and changes just the given bit, so the other options survive.
    control_->setFlags(on ? flags | bit : flags & ~bit);
}

void FileDialog::Run(bool save) {
    try {
        if (save) control_->ShowSave();
        else control_->ShowOpen();
        cancel_ = false;
    } catch (...) {
        // Any error counts as a cancel, so Cancel() is also true when the dialog could not be
        // shown.
        cancel_ = true;
    }
}

void FileDialog::ShowOpen() {
    Run(false);
    if (cancel_ && cancelError_) Raise(qelErrCdlCancel);
}

void FileDialog::ShowSave() {
    // Both settings are forced on for the save dialog only and put back afterwards. Run lets no
    // exception out, so the restoring lines are reached, and the cancel error is raised only after
    // them.
    const bool hide = HideReadOnly(), noReadOnly = NoReadOnlyReturn();
    SetHideReadOnly(true);
    SetNoReadOnlyReturn(true);
    Run(true);
    SetNoReadOnlyReturn(noReadOnly);
    SetHideReadOnly(hide);
    if (cancel_ && cancelError_) Raise(qelErrCdlCancel);
}

}  // namespace k10::data
