// FileDialog: the platform's file open and save dialogs over an element of the container form's
// commonDialogs array, with its own defaults, sixteen flag bits as boolean properties, a Cancel
// result with an optional error, and the selected files as a collection.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "com/ptr.h"
#include "com/typed.h"
#include "data/data_enums.h"
#include "frame/libobject.h"

namespace k10::frame {
class Collection;
}
namespace k10::forms {
class CommonDialog;
}

namespace k10::data {

class FileDialog : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"FileDialog";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idCancel = 1,
        idCancelError = 2,
        idCreatePrompt = 3,
        idDefaultExt = 4,
        idDialogTitle = 5,
        idExtensionDifferent = 6,
        idFileMustExist = 7,
        idFileName = 8,
        idFileNames = 9,
        idFileTitle = 10,
        idFilter = 11,
        idFilterIndex = 12,
        idHelpButton = 13,
        idHelpCommand = 14,
        idHelpContext = 15,
        idHelpFile = 16,
        idHelpKey = 17,
        idHideReadOnly = 18,
        idInitDir = 19,
        idLongNames = 20,
        idMaxFileSize = 21,
        idMultiselect = 22,
        idNoChangeDir = 23,
        idNoDereferenceLinks = 24,
        idNoLongNames = 25,
        idNoReadOnlyReturn = 26,
        idNoValidate = 27,
        idOverwritePrompt = 28,
        idPathMustExist = 29,
        idReadOnly = 30,
        idShareAware = 31,
        idShowOpen = 32,
        idShowSave = 33
    };
    // Counts a container-form user in and loads a control element above the array's upper
    // bound, with the class's defaults.
    FileDialog();
    ~FileDialog() override;

    // The default filter: five pairs of description and pattern.
    static constexpr const wchar_t* kDefaultFilter =
        L"Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt|Protokolldateien (*.log)|*.log|"
        L"Initialisierungsdateien (*.ini)|*.ini|DOS Batchdateien (*.bat)|*.bat";
    static constexpr int32_t kDefaultFlags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT | OFN_EXPLORER | OFN_LONGNAMES;

    // Whether the last ShowOpen or ShowSave ended without a file.
    bool Cancel() const { return cancel_; }
    bool CancelError() const { return cancelError_; }
    void SetCancelError(bool value) { cancelError_ = value; }

    std::wstring DefaultExt() const;
    void SetDefaultExt(std::wstring_view value);
    std::wstring DialogTitle() const;
    void SetDialogTitle(std::wstring_view value);
    std::wstring FileName() const;
    void SetFileName(std::wstring_view value);
    // FileName split at NUL: one path, or the folder followed by the names of a multiple
    // selection.
    com::Ptr<frame::Collection> FileNames() const;
    // FileName becomes the collection's items joined with NUL (any collection; Nothing: "").
    void SetFileNames(com::AnyObject<frame::Collection> names);
    std::wstring FileTitle() const;
    void SetFileTitle(std::wstring_view value);
    std::wstring Filter() const;
    // qelErrBadPropValue when the control refuses the filter.
    void SetFilter(std::wstring_view value);
    int32_t FilterIndex() const;
    // qelErrBadPropValue outside 16 bits or when the control refuses the index.
    void SetFilterIndex(int32_t value);
    FDHelpCommand HelpCommand() const;
    // Runtime error 6 outside 16 bits.
    void SetHelpCommand(FDHelpCommand value);
    int32_t HelpContext() const;
    void SetHelpContext(int32_t value);
    std::wstring HelpFile() const;
    void SetHelpFile(std::wstring_view value);
    std::wstring HelpKey() const;
    void SetHelpKey(std::wstring_view value);
    std::wstring InitDir() const;
    void SetInitDir(std::wstring_view value);
    int32_t MaxFileSize() const;
    // Runtime error 6 outside 16 bits.
    void SetMaxFileSize(int32_t value);

    // The flag bits of the control's flags word.
    bool Flag(int32_t bit) const;
    void SetFlag(int32_t bit, bool on);
    bool ReadOnly() const { return Flag(OFN_READONLY); }
    void SetReadOnly(bool v) { SetFlag(OFN_READONLY, v); }
    bool OverwritePrompt() const { return Flag(OFN_OVERWRITEPROMPT); }
    void SetOverwritePrompt(bool v) { SetFlag(OFN_OVERWRITEPROMPT, v); }
    bool HideReadOnly() const { return Flag(OFN_HIDEREADONLY); }
    void SetHideReadOnly(bool v) { SetFlag(OFN_HIDEREADONLY, v); }
    bool NoChangeDir() const { return Flag(OFN_NOCHANGEDIR); }
    void SetNoChangeDir(bool v) { SetFlag(OFN_NOCHANGEDIR, v); }
    bool HelpButton() const { return Flag(OFN_SHOWHELP); }
    void SetHelpButton(bool v) { SetFlag(OFN_SHOWHELP, v); }
    bool NoValidate() const { return Flag(OFN_NOVALIDATE); }
    void SetNoValidate(bool v) { SetFlag(OFN_NOVALIDATE, v); }
    bool Multiselect() const { return Flag(OFN_ALLOWMULTISELECT); }
    void SetMultiselect(bool v) { SetFlag(OFN_ALLOWMULTISELECT, v); }
    bool ExtensionDifferent() const { return Flag(OFN_EXTENSIONDIFFERENT); }
    bool PathMustExist() const { return Flag(OFN_PATHMUSTEXIST); }
    void SetPathMustExist(bool v) { SetFlag(OFN_PATHMUSTEXIST, v); }
    bool FileMustExist() const { return Flag(OFN_FILEMUSTEXIST); }
    void SetFileMustExist(bool v) { SetFlag(OFN_FILEMUSTEXIST, v); }
    bool CreatePrompt() const { return Flag(OFN_CREATEPROMPT); }
    void SetCreatePrompt(bool v) { SetFlag(OFN_CREATEPROMPT, v); }
    bool ShareAware() const { return Flag(OFN_SHAREAWARE); }
    void SetShareAware(bool v) { SetFlag(OFN_SHAREAWARE, v); }
    bool NoReadOnlyReturn() const { return Flag(OFN_NOREADONLYRETURN); }
    void SetNoReadOnlyReturn(bool v) { SetFlag(OFN_NOREADONLYRETURN, v); }
    bool NoLongNames() const { return Flag(OFN_NOLONGNAMES); }
    void SetNoLongNames(bool v) { SetFlag(OFN_NOLONGNAMES, v); }
    bool NoDereferenceLinks() const { return Flag(OFN_NODEREFERENCELINKS); }
    void SetNoDereferenceLinks(bool v) { SetFlag(OFN_NODEREFERENCELINKS, v); }
    bool LongNames() const { return Flag(OFN_LONGNAMES); }
    void SetLongNames(bool v) { SetFlag(OFN_LONGNAMES, v); }

    // The modal dialogs on the calling thread. Cancel tells whether they ended without a file;
    // with CancelError set that also raises qelErrCdlCancel. ShowSave hides the read-only box
    // and refuses read-only files for this dialog only.
    void ShowOpen();
    void ShowSave();

    // The control element holding the settings.
    forms::CommonDialog& control() const { return *control_; }

private:
    void Run(bool save);

    forms::CommonDialog* control_ = nullptr;
    int16_t index_ = 0;
    bool cancel_ = false;
    bool cancelError_ = true;
};

}  // namespace k10::data
