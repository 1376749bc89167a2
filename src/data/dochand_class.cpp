// The member table and events of DocHand, and the QelDocHandStat enumeration.
#include "com/adapt.h"
#include "data/dochand.h"
#include "data/qelvariant.h"
#include "frame/guids.h"

namespace k10::data {

using namespace k10::frame;

const com::ClassInfo& DocHand::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidDocHand, guids::kIidDocHand, guids::kEventsDocHand, cCreatable,
        {
            Property<&DocHand::Changed, &DocHand::SetChanged>(L"Changed", idChanged,
                L"Whether the content changed since it was loaded or saved"),
            Method<&DocHand::CloseFile>(L"CloseFile", idCloseFile,
                L"Closes the document's file; the content, FileName and FileTitle remain"),
            Property<&DocHand::Content, &DocHand::SetContent, Kind::Set>(L"Content", idContent,
                L"The document's content, a buffer the client edits"),
            Get<&DocHand::FileName>(L"FileName", idFileName, L"Full name of the document's file"),
            Property<&DocHand::FileTitle, &DocHand::SetFileTitle>(L"FileTitle", idFileTitle, L"Display name of the document"),
            Property<&DocHand::Filter, &DocHand::SetFilter>(L"Filter", idFilter,
                L"The file types of the dialogs: pairs of description and pattern separated by \"|\""),
            Property<&DocHand::FilterIndex, &DocHand::SetFilterIndex>(L"FilterIndex", idFilterIndex,
                L"The file type the dialogs start with, from 1"),
            Method<&DocHand::NewFile>(L"NewFile", idNewFile, L"Closes the document and starts an empty untitled one"),
            Get<&DocHand::Opened>(L"Opened", idOpened, L"Whether the document's file is open and write-locked"),
            Get<&DocHand::OpenErr>(L"OpenErr", idOpenErr, L"Whether the last attempt to open a file failed"),
            Method<&DocHand::OpenFile>(L"OpenFile", idOpenFile, {{L"FileName"}, {L"ReadOnly", pOptional, dBool(false)}},
                L"Opens a file as the document and reads it into the content"),
            Method<&DocHand::OpenFileByCdl>(L"OpenFileByCdl", idOpenFileByCdl,
                {{L"InitDir", pOptional}, {L"InitFileName", pOptional}, {L"ShowReadOnly", pOptional, dBool(true)},
                    {L"InitReadOnly", pOptional, dBool(false)}},
                L"Lets the user choose a file in the open dialog and opens it as the document"),
            Get<&DocHand::ReadOnly>(L"ReadOnly", idReadOnly, L"Whether the document and its content are read-only"),
            Method<&DocHand::Save>(L"Save", idSave, L"Writes the content to the document's file"),
            Method<&DocHand::SaveAs>(L"SaveAs", idSaveAs, {{L"FileName"}},
                L"Writes the content to a file, which becomes the document's file"),
            Method<&DocHand::SaveAsByCdl>(L"SaveAsByCdl", idSaveAsByCdl,
                {{L"InitDir", pOptional}, {L"InitFileName", pOptional}, {L"DefaultExt", pOptional}},
                L"Lets the user choose a file name in the save dialog and saves the document under it"),
            Get<&DocHand::Status>(L"Status", idStatus, L"The status flags of the document"),
            Method<&DocHand::UpdateFromDisk>(L"UpdateFromDisk", idUpdateFromDisk,
                L"Reads the content again from the document's open file"),
        },
        {
            ContentChangeEvent::Entry(L"ContentChange", L"The content or its Changed flag was set"),
            FileCloseEvent::Entry(L"FileClose", L"The document's file was closed"),
            FileNameChangeEvent::Entry(L"FileNameChange", {L"FileName"}, L"FileName was set"),
            FileOpenEvent::Entry(L"FileOpen", {L"FileName"}, L"A file was opened and read as the document"),
            FilePartlyReadEvent::Entry(L"FilePartlyRead", {L"FileLength", L"BytesRead", L"PercentageRead"},
                L"Progress while the file is read: at the start, after every 1024 bytes and at the end"),
            FilePartlyWrittenEvent::Entry(L"FilePartlyWritten", {L"ContentLength", L"BytesWritten", L"PercentageWritten"},
                L"Progress while the content is written: at the start, after every 1024 bytes and at the end"),
            FileReadEvent::Entry(L"FileRead", L"The file was read into the content"),
            FileSavedEvent::Entry(L"FileSaved", L"The content was written to the document's file"),
            FileSavedAsEvent::Entry(L"FileSavedAs", {L"FileName"},
                L"The content was written to a file that became the document's file"),
            FileTitleChangedEvent::Entry(L"FileTitleChanged", {L"FileTitle"}, L"FileTitle was set"),
            NewFileEvent::Entry(L"NewFile", L"An empty untitled document was started"),
            StatusChangeEvent::Entry(L"StatusChange", {L"Status"}, L"The status flags changed"),
        },
        L"Handler for document operations: opens, holds, tracks and saves the file of a document whose content "
        L"is a buffer",
        [] { return com::New<DocHand>().detach()->disp(); },
        L"The events of a document handler: FileOpen, FilePartlyRead (every 1024 bytes) and FileRead as its file is opened "
        L"and read, FilePartlyWritten (every 1024 bytes), FileSaved and FileSavedAs as it is saved, FileClose and NewFile, "
        L"and ContentChange, FileNameChange, FileTitleChanged and StatusChange when its content, name, title or status "
        L"change"};
    return ci;
}

// The flags combine in one status word: an open document with changes reads 2 + 16 = 18, and since
// 18 & 4 is 0, OpenErr is False. The name given here is the same text as in the kEnumName
// specialisation for DocHandStat, so the two must change together.
const com::EnumInfo& QelDocHandStatEnum() {
    // Values come from the C++ enumerators that DocHand tests, so the published numbers and the
    // tested bits cannot drift apart. They run 1, 2, 4, 16 and cannot be derived from a row's
    // position.
    static const com::EnumInfo e{L"QelDocHandStat", guids::kEnumQelDocHandStat,
        {
            {L"qelDocHandStatReadOnly", qelDocHandStatReadOnly, L"The document and its content are read-only"},
            {L"qelDocHandStatOpen", qelDocHandStatOpen, L"The document's file is open and write-locked"},
            {L"qelDocHandStatOpenErr", qelDocHandStatOpenErr, L"The last attempt to open a file failed"},
            {L"qelDocHandStatChanged", qelDocHandStatChanged, L"The content changed since it was read or saved"},
        },
        L"Flags of a document handler's status"};
    return e;
}

}  // namespace k10::data
