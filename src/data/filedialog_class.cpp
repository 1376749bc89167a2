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
            Get<&F::CancelError>(L"CancelError", 2, L"Whether a dialog that ends without a file raises qelErrCdlCancel"),
            Let<&F::SetCancelError>(L"CancelError", 2),
            Get<&F::CreatePrompt>(L"CreatePrompt", 3, L"Whether the dialog asks before a file that does not exist is created"),
            Let<&F::SetCreatePrompt>(L"CreatePrompt", 3),
            Get<&F::DefaultExt>(L"DefaultExt", 4, L"The extension added to a file name typed without one"),
            Let<&F::SetDefaultExt>(L"DefaultExt", 4),
            Get<&F::DialogTitle>(L"DialogTitle", 5, L"The title of the dialog; empty for the system's title"),
            Let<&F::SetDialogTitle>(L"DialogTitle", 5),
            Get<&F::ExtensionDifferent>(L"ExtensionDifferent", 6, L"Whether the chosen file's extension differs from DefaultExt"),
            Get<&F::FileMustExist>(L"FileMustExist", 7, L"Whether only existing files may be chosen"),
            Let<&F::SetFileMustExist>(L"FileMustExist", 7),
            Get<&F::FileName>(L"FileName", 8,
                L"The chosen file's full path; after a multiple selection the folder and the names separated by NUL"),
            Let<&F::SetFileName>(L"FileName", 8),
            Get<&F::FileNames>(L"FileNames", 9,
                L"FileName split at NUL: the file, or the folder followed by each name of a multiple selection"),
            Set<&F::SetFileNames>(L"FileNames", 9),
            Get<&F::FileTitle>(L"FileTitle", 10, L"The chosen file's name without its folder"),
            Let<&F::SetFileTitle>(L"FileTitle", 10),
            Get<&F::Filter>(L"Filter", 11, L"Pairs of description and file pattern, all separated by \"|\""),
            Let<&F::SetFilter>(L"Filter", 11),
            Get<&F::FilterIndex>(L"FilterIndex", 12, L"The Filter entry selected, from 1"),
            Let<&F::SetFilterIndex>(L"FilterIndex", 12),
            Get<&F::HelpButton>(L"HelpButton", 13, L"Whether the dialog shows a Help button"),
            Let<&F::SetHelpButton>(L"HelpButton", 13),
            Get<&F::HelpCommand>(L"HelpCommand", 14, L"The help command for the Help button"),
            Let<&F::SetHelpCommand>(L"HelpCommand", 14),
            Get<&F::HelpContext>(L"HelpContext", 15, L"The help topic's context number"),
            Let<&F::SetHelpContext>(L"HelpContext", 15),
            Get<&F::HelpFile>(L"HelpFile", 16, L"The help file for the Help button"),
            Let<&F::SetHelpFile>(L"HelpFile", 16),
            Get<&F::HelpKey>(L"HelpKey", 17, L"The keyword of the help topic"),
            Let<&F::SetHelpKey>(L"HelpKey", 17),
            Get<&F::HideReadOnly>(L"HideReadOnly", 18, L"Whether the dialog hides its read-only check box"),
            Let<&F::SetHideReadOnly>(L"HideReadOnly", 18),
            Get<&F::InitDir>(L"InitDir", 19, L"The folder the dialog starts in; empty for the current folder"),
            Let<&F::SetInitDir>(L"InitDir", 19),
            Get<&F::LongNames>(L"LongNames", 20, L"Whether the dialog uses long file names"),
            Let<&F::SetLongNames>(L"LongNames", 20),
            Get<&F::MaxFileSize>(L"MaxFileSize", 21, L"The room for the chosen file names, in characters"),
            Let<&F::SetMaxFileSize>(L"MaxFileSize", 21),
            Get<&F::Multiselect>(L"Multiselect", 22, L"Whether several files may be chosen at once"),
            Let<&F::SetMultiselect>(L"Multiselect", 22),
            Get<&F::NoChangeDir>(L"NoChangeDir", 23, L"Whether the dialog restores the current folder when it closes"),
            Let<&F::SetNoChangeDir>(L"NoChangeDir", 23),
            Get<&F::NoDereferenceLinks>(L"NoDereferenceLinks", 24,
                L"Whether a chosen shortcut is returned itself rather than the file it points to"),
            Let<&F::SetNoDereferenceLinks>(L"NoDereferenceLinks", 24),
            Get<&F::NoLongNames>(L"NoLongNames", 25, L"Whether the dialog uses short file names"),
            Let<&F::SetNoLongNames>(L"NoLongNames", 25),
            Get<&F::NoReadOnlyReturn>(L"NoReadOnlyReturn", 26,
                L"Whether read-only files and files in write-protected folders are refused"),
            Let<&F::SetNoReadOnlyReturn>(L"NoReadOnlyReturn", 26),
            Get<&F::NoValidate>(L"NoValidate", 27, L"Whether the dialog accepts file names with invalid characters"),
            Let<&F::SetNoValidate>(L"NoValidate", 27),
            Get<&F::OverwritePrompt>(L"OverwritePrompt", 28, L"Whether the save dialog asks before an existing file is replaced"),
            Let<&F::SetOverwritePrompt>(L"OverwritePrompt", 28),
            Get<&F::PathMustExist>(L"PathMustExist", 29, L"Whether only paths that exist may be typed"),
            Let<&F::SetPathMustExist>(L"PathMustExist", 29),
            Get<&F::ReadOnly>(L"ReadOnly", 30, L"The read-only check box: set before the dialog, and as the user left it"),
            Let<&F::SetReadOnly>(L"ReadOnly", 30),
            Get<&F::ShareAware>(L"ShareAware", 31, L"Whether sharing violations are left to the caller"),
            Let<&F::SetShareAware>(L"ShareAware", 31),
            Method<&F::ShowOpen>(L"ShowOpen", 32, L"Shows the modal file open dialog"),
            Method<&F::ShowSave>(L"ShowSave", 33, L"Shows the modal file save dialog; read-only files are refused"),
        },
        {}, L"The file open and save dialogs with their settings", [] { return com::New<FileDialog>().detach()->disp(); }};
    return ci;
}

}  // namespace k10::data
