// The member table of FileDialog.
#include "com/adapt.h"
#include "data/filedialog.h"
#include "frame/collection.h"
#include "frame/guids.h"

namespace k10::data {

using namespace k10::frame;

// Describes FileDialog to automation clients: a single table ties each member name and dispatch id
// to the C++ accessors that carry it out, with a help text beside it. Most of the boolean
// properties end in Flag or SetFlag and so share the one flags word of the control, a bit apiece,
// while Cancel and CancelError are kept in the FileDialog object itself. A client sets the
// properties it needs, calls ShowOpen or ShowSave, and only then reads Cancel, FileName or
// FileNames for the outcome. The accessors are template arguments, so a renamed or missing member
// stops the build instead of failing at run time.
const com::ClassInfo& FileDialog::Class() {
    using namespace com;
    using F = FileDialog;
    // Being a local static, the table is built once, on the first call, and the language makes
    // that first call thread-safe. Entries follow the order of the Id enum, from idCancel = 1 to
    // idShowSave = 33, which makes a left-out member easy to spot. Get marks the two properties
    // without a setter, Cancel and ExtensionDifferent, which report a result. FileNames carries
    // Kind::Set because its setter takes a collection object, not a plain value. GUID_NULL and the
    // empty second list go together: the class has no events. The closing lambda creates an
    // instance; detach() keeps the new object alive after the temporary Ptr is gone.
    static const ClassInfo ci{kTypeName, guids::kClsidFileDialog, guids::kIidFileDialog, GUID_NULL, cCreatable,
        {
            Get<&F::Cancel>(L"Cancel", idCancel, L"Whether the last ShowOpen or ShowSave ended without a file"),
            Property<&F::CancelError, &F::SetCancelError>(L"CancelError", idCancelError,
                L"Whether a dialog that ends without a file raises qelErrCdlCancel"),
            Property<&F::CreatePrompt, &F::SetCreatePrompt>(L"CreatePrompt", idCreatePrompt,
                L"Whether the dialog asks before a file that does not exist is created"),
            Property<&F::DefaultExt, &F::SetDefaultExt>(L"DefaultExt", idDefaultExt,
                L"The extension added to a file name typed without one"),
            Property<&F::DialogTitle, &F::SetDialogTitle>(L"DialogTitle", idDialogTitle,
                L"The title of the dialog; empty for the system's title"),
            Get<&F::ExtensionDifferent>(L"ExtensionDifferent", idExtensionDifferent,
                L"Whether the chosen file's extension differs from DefaultExt"),
            Property<&F::FileMustExist, &F::SetFileMustExist>(L"FileMustExist", idFileMustExist,
                L"Whether only existing files may be chosen"),
            Property<&F::FileName, &F::SetFileName>(L"FileName", idFileName,
                L"The chosen file's full path; after a multiple selection the folder and the names separated by NUL"),
            Property<&F::FileNames, &F::SetFileNames, Kind::Set>(L"FileNames", idFileNames,
                L"FileName split at NUL: the file, or the folder followed by each name of a multiple selection"),
            Property<&F::FileTitle, &F::SetFileTitle>(L"FileTitle", idFileTitle, L"The chosen file's name without its folder"),
            Property<&F::Filter, &F::SetFilter>(L"Filter", idFilter,
                L"Pairs of description and file pattern, all separated by \"|\""),
            Property<&F::FilterIndex, &F::SetFilterIndex>(L"FilterIndex", idFilterIndex, L"The Filter entry selected, from 1"),
            Property<&F::HelpButton, &F::SetHelpButton>(L"HelpButton", idHelpButton, L"Whether the dialog shows a Help button"),
            Property<&F::HelpCommand, &F::SetHelpCommand>(L"HelpCommand", idHelpCommand, L"The help command for the Help button"),
            Property<&F::HelpContext, &F::SetHelpContext>(L"HelpContext", idHelpContext, L"The help topic's context number"),
            Property<&F::HelpFile, &F::SetHelpFile>(L"HelpFile", idHelpFile, L"The help file for the Help button"),
            Property<&F::HelpKey, &F::SetHelpKey>(L"HelpKey", idHelpKey, L"The keyword of the help topic"),
            Property<&F::HideReadOnly, &F::SetHideReadOnly>(L"HideReadOnly", idHideReadOnly,
                L"Whether the dialog hides its read-only check box"),
            Property<&F::InitDir, &F::SetInitDir>(L"InitDir", idInitDir,
                L"The folder the dialog starts in; empty for the current folder"),
            Property<&F::LongNames, &F::SetLongNames>(L"LongNames", idLongNames, L"Whether the dialog uses long file names"),
            Property<&F::MaxFileSize, &F::SetMaxFileSize>(L"MaxFileSize", idMaxFileSize,
                L"The room for the chosen file names, in characters"),
            Property<&F::Multiselect, &F::SetMultiselect>(L"Multiselect", idMultiselect,
                L"Whether several files may be chosen at once"),
            Property<&F::NoChangeDir, &F::SetNoChangeDir>(L"NoChangeDir", idNoChangeDir,
                L"Whether the dialog restores the current folder when it closes"),
            Property<&F::NoDereferenceLinks, &F::SetNoDereferenceLinks>(L"NoDereferenceLinks", idNoDereferenceLinks,
                L"Whether a chosen shortcut is returned itself rather than the file it points to"),
            Property<&F::NoLongNames, &F::SetNoLongNames>(L"NoLongNames", idNoLongNames,
                L"Whether the dialog uses short file names"),
            Property<&F::NoReadOnlyReturn, &F::SetNoReadOnlyReturn>(L"NoReadOnlyReturn", idNoReadOnlyReturn,
                L"Whether read-only files and files in write-protected folders are refused"),
            Property<&F::NoValidate, &F::SetNoValidate>(L"NoValidate", idNoValidate,
                L"Whether the dialog accepts file names with invalid characters"),
            Property<&F::OverwritePrompt, &F::SetOverwritePrompt>(L"OverwritePrompt", idOverwritePrompt,
                L"Whether the save dialog asks before an existing file is replaced"),
            Property<&F::PathMustExist, &F::SetPathMustExist>(L"PathMustExist", idPathMustExist,
                L"Whether only paths that exist may be typed"),
            Property<&F::ReadOnly, &F::SetReadOnly>(L"ReadOnly", idReadOnly,
                L"The read-only check box: set before the dialog, and as the user left it"),
            Property<&F::ShareAware, &F::SetShareAware>(L"ShareAware", idShareAware,
                L"Whether sharing violations are left to the caller"),
            Method<&F::ShowOpen>(L"ShowOpen", idShowOpen, L"Shows the modal file open dialog"),
            Method<&F::ShowSave>(L"ShowSave", idShowSave, L"Shows the modal file save dialog; read-only files are refused"),
        },
        {}, L"The file open and save dialogs with their settings", [] { return com::New<FileDialog>().detach()->disp(); }};
    // A reference is enough here, since the static object outlives the call and stays in place
    // until the program's statics are destroyed. Each call returns the same object, so a change to
    // an entry above affects all dialogs at once; nothing in the table belongs to a single
    // instance, and per-dialog state must stay in FileDialog's fields or its control.
    return ci;
}

}  // namespace k10::data
