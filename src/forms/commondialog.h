// The common dialog control: an element of the container form's commonDialogs array that holds
// the settings of the platform's file open and save dialogs and shows them modally.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "com/error.h"

namespace k10::forms {

// Raised by ShowOpen/ShowSave when the dialog ended without a file: the user cancelled
// (failure 0) or the dialog failed (failure holds its CommDlgExtendedError code).
struct DialogCancel : com::Error {
    explicit DialogCancel(DWORD failureCode);
    DWORD failure = 0;
};

// What one show call answered: whether the dialog closed with a file and, when not, the
// dialog's failure code (0 for the user's cancel).
struct ShowResult {
    bool ok = false;
    DWORD failure = 0;
};

class CommonDialog {
public:
    // Runs a dialog over a filled OPENFILENAMEW (save: the save dialog); replaceable so that the
    // settings can be exercised without a window.
    using ShowFunction = std::function<ShowResult(bool save, OPENFILENAMEW& ofn)>;

    // The design-time control: empty strings, flags 0, FilterIndex 0, MaxFileSize 260, the
    // platform's dialogs.
    CommonDialog();
    // A new element of a control array: the settings of `design`.
    CommonDialog(const CommonDialog& design) = default;
    CommonDialog& operator=(const CommonDialog&) = delete;

    const std::wstring& filter() const { return filter_; }
    // Runtime error 380 for a filter holding a NUL character (it could not be handed on).
    void setFilter(std::wstring_view value);
    int16_t filterIndex() const { return filterIndex_; }
    // Runtime error 380 for a negative index.
    void setFilterIndex(int16_t value);
    int32_t flags() const { return flags_; }
    void setFlags(int32_t value) { flags_ = value; }
    int16_t maxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(int16_t value) { maxFileSize_ = value; }
    const std::wstring& defaultExt() const { return defaultExt_; }
    void setDefaultExt(std::wstring_view value) { defaultExt_ = value; }
    const std::wstring& dialogTitle() const { return dialogTitle_; }
    void setDialogTitle(std::wstring_view value) { dialogTitle_ = value; }
    // The chosen file's full path; after a multiple selection the folder, NUL, and the names
    // separated by NUL.
    const std::wstring& fileName() const { return fileName_; }
    void setFileName(std::wstring_view value) { fileName_ = value; }
    const std::wstring& fileTitle() const { return fileTitle_; }
    void setFileTitle(std::wstring_view value) { fileTitle_ = value; }
    const std::wstring& initDir() const { return initDir_; }
    void setInitDir(std::wstring_view value) { initDir_ = value; }
    int16_t helpCommand() const { return helpCommand_; }
    void setHelpCommand(int16_t value) { helpCommand_ = value; }
    int32_t helpContext() const { return helpContext_; }
    void setHelpContext(int32_t value) { helpContext_ = value; }
    const std::wstring& helpFile() const { return helpFile_; }
    void setHelpFile(std::wstring_view value) { helpFile_ = value; }
    const std::wstring& helpKey() const { return helpKey_; }
    void setHelpKey(std::wstring_view value) { helpKey_ = value; }
    // The control's own cancel error switch: when off, a dialog without a file returns quietly.
    bool cancelError() const { return cancelError_; }
    void setCancelError(bool value) { cancelError_ = value; }

    // Show the modal open or save dialog on the calling thread. Closed with a file: FileName,
    // FileTitle, FilterIndex and the read-only and extension-different bits of the flags take
    // what the user chose. Otherwise nothing changes and, with the cancel error switch on,
    // DialogCancel is raised.
    void ShowOpen() { Show(false); }
    void ShowSave() { Show(true); }

    void setShowFunction(ShowFunction fn) { show_ = std::move(fn); }

    // The filter as the dialog takes it: "|" turned into NUL, ended by two NULs.
    static std::wstring DialogFilter(std::wstring_view filter);
    // The default extension as the dialog takes it: without one leading dot.
    static std::wstring_view DialogExtension(std::wstring_view ext);

private:
    void Show(bool save);

    std::wstring filter_, defaultExt_, dialogTitle_, fileName_, fileTitle_, initDir_, helpFile_, helpKey_;
    int32_t flags_ = 0;
    int32_t helpContext_ = 0;
    int16_t filterIndex_ = 0;
    int16_t maxFileSize_ = 260;
    int16_t helpCommand_ = 0;
    bool cancelError_ = false;
    ShowFunction show_;
};

// The platform's GetOpenFileNameW / GetSaveFileNameW with CommDlgExtendedError.
ShowResult ShowPlatformDialog(bool save, OPENFILENAMEW& ofn);

}  // namespace k10::forms
