// The member table of FileDialog.
#include "com/adapt.h"
#include "data/filedialog.h"
#include "frame/collection.h"
#include "frame/guids.h"

namespace k10::data {

using namespace k10::frame;

const com::ClassInfo& FileDialog::Class() {
    using namespace com;
    using F = FileDialog;
    static const ClassInfo ci{kTypeName, guids::kClsidFileDialog, guids::kIidFileDialog, GUID_NULL, cCreatable,
        {
            Get<&F::Cancel>(L"Cancel", 1, L"Whether the last ShowOpen or ShowSave ended without a file"),
            Property<&F::CancelError, &F::SetCancelError>(L"CancelError", 2,
                L"Whether a dialog that ends without a file raises qelErrCdlCancel"),
            Property<&F::CreatePrompt, &F::SetCreatePrompt>(L"CreatePrompt", 3,
                L"Whether the dialog asks before a file that does not exist is created"),
            Property<&F::DefaultExt, &F::SetDefaultExt>(L"DefaultExt", 4,
                L"The extension added to a file name typed without one"),
            Property<&F::DialogTitle, &F::SetDialogTitle>(L"DialogTitle", 5,
                L"The title of the dialog; empty for the system's title"),
            Get<&F::ExtensionDifferent>(L"ExtensionDifferent", 6, L"Whether the chosen file's extension differs from DefaultExt"),
            Property<&F::FileMustExist, &F::SetFileMustExist>(L"FileMustExist", 7, L"Whether only existing files may be chosen"),
            Property<&F::FileName, &F::SetFileName>(L"FileName", 8,
                L"The chosen file's full path; after a multiple selection the folder and the names separated by NUL"),
            Property<&F::FileNames, &F::SetFileNames, Kind::Set>(L"FileNames", 9,
                L"FileName split at NUL: the file, or the folder followed by each name of a multiple selection"),
            Property<&F::FileTitle, &F::SetFileTitle>(L"FileTitle", 10, L"The chosen file's name without its folder"),
            Property<&F::Filter, &F::SetFilter>(L"Filter", 11, L"Pairs of description and file pattern, all separated by \"|\""),
            Property<&F::FilterIndex, &F::SetFilterIndex>(L"FilterIndex", 12, L"The Filter entry selected, from 1"),
            Property<&F::HelpButton, &F::SetHelpButton>(L"HelpButton", 13, L"Whether the dialog shows a Help button"),
            Property<&F::HelpCommand, &F::SetHelpCommand>(L"HelpCommand", 14, L"The help command for the Help button"),
            Property<&F::HelpContext, &F::SetHelpContext>(L"HelpContext", 15, L"The help topic's context number"),
            Property<&F::HelpFile, &F::SetHelpFile>(L"HelpFile", 16, L"The help file for the Help button"),
            Property<&F::HelpKey, &F::SetHelpKey>(L"HelpKey", 17, L"The keyword of the help topic"),
            Property<&F::HideReadOnly, &F::SetHideReadOnly>(L"HideReadOnly", 18,
                L"Whether the dialog hides its read-only check box"),
            Property<&F::InitDir, &F::SetInitDir>(L"InitDir", 19,
                L"The folder the dialog starts in; empty for the current folder"),
            Property<&F::LongNames, &F::SetLongNames>(L"LongNames", 20, L"Whether the dialog uses long file names"),
            Property<&F::MaxFileSize, &F::SetMaxFileSize>(L"MaxFileSize", 21,
                L"The room for the chosen file names, in characters"),
            Property<&F::Multiselect, &F::SetMultiselect>(L"Multiselect", 22, L"Whether several files may be chosen at once"),
            Property<&F::NoChangeDir, &F::SetNoChangeDir>(L"NoChangeDir", 23,
                L"Whether the dialog restores the current folder when it closes"),
            Property<&F::NoDereferenceLinks, &F::SetNoDereferenceLinks>(L"NoDereferenceLinks", 24,
                L"Whether a chosen shortcut is returned itself rather than the file it points to"),
            Property<&F::NoLongNames, &F::SetNoLongNames>(L"NoLongNames", 25, L"Whether the dialog uses short file names"),
            Property<&F::NoReadOnlyReturn, &F::SetNoReadOnlyReturn>(L"NoReadOnlyReturn", 26,
                L"Whether read-only files and files in write-protected folders are refused"),
            Property<&F::NoValidate, &F::SetNoValidate>(L"NoValidate", 27,
                L"Whether the dialog accepts file names with invalid characters"),
            Property<&F::OverwritePrompt, &F::SetOverwritePrompt>(L"OverwritePrompt", 28,
                L"Whether the save dialog asks before an existing file is replaced"),
            Property<&F::PathMustExist, &F::SetPathMustExist>(L"PathMustExist", 29,
                L"Whether only paths that exist may be typed"),
            Property<&F::ReadOnly, &F::SetReadOnly>(L"ReadOnly", 30,
                L"The read-only check box: set before the dialog, and as the user left it"),
            Property<&F::ShareAware, &F::SetShareAware>(L"ShareAware", 31, L"Whether sharing violations are left to the caller"),
            Method<&F::ShowOpen>(L"ShowOpen", 32, L"Shows the modal file open dialog"),
            Method<&F::ShowSave>(L"ShowSave", 33, L"Shows the modal file save dialog; read-only files are refused"),
        },
        {}, L"The file open and save dialogs with their settings", [] { return com::New<FileDialog>().detach()->disp(); }};
    return ci;
}

}  // namespace k10::data
