// DocHand: the file side of a document-editing program. It keeps a document's content in a
// QelVariant that the client edits, opens a file into it and holds the file open and
// write-locked while the document is open, tracks whether the content changed since it was
// loaded or saved, writes it back safely, and announces every step by an event.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "com/autotype.h"
#include "com/classinfo.h"
#include "com/event.h"
#include "com/ptr.h"
#include "data/dochand_file.h"
#include "frame/libobject.h"

namespace k10::data {

class QelVariant;
class ContentSink;
class FileDialog;

// The flags of the status word.
enum DocHandStat : int32_t {
    qelDocHandStatReadOnly = 1,
    qelDocHandStatOpen = 2,
    qelDocHandStatOpenErr = 4,
    qelDocHandStatChanged = 16,
};

const com::EnumInfo& QelDocHandStatEnum();

}  // namespace k10::data

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::data::DocHandStat> = L"QelDocHandStat";

namespace k10::data {

class DocHand : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"DocHand";
    static const com::ClassInfo& Class();
    // Member and event ids.
    enum Id : DISPID {
        idChanged = 1,
        idCloseFile = 2,
        idContent = 3,
        idFileName = 4,
        idFileTitle = 5,
        idFilter = 6,
        idFilterIndex = 7,
        idNewFile = 8,
        idOpened = 9,
        idOpenErr = 10,
        idOpenFile = 11,
        idOpenFileByCdl = 12,
        idReadOnly = 13,
        idSave = 14,
        idSaveAs = 15,
        idSaveAsByCdl = 16,
        idStatus = 17,
        idUpdateFromDisk = 18,
        kContentChange = 1,
        kFileClose = 2,
        kFileNameChange = 3,
        kFileOpen = 4,
        kFilePartlyRead = 5,
        kFilePartlyWritten = 6,
        kFileRead = 7,
        kFileSaved = 8,
        kFileSavedAs = 9,
        kFileTitleChanged = 10,
        kNewFile = 11,
        kStatusChange = 12,
    };
    using ContentChangeEvent = com::Event<kContentChange>;
    using FileCloseEvent = com::Event<kFileClose>;
    using FileNameChangeEvent = com::Event<kFileNameChange, std::wstring_view>;
    using FileOpenEvent = com::Event<kFileOpen, std::wstring_view>;
    // (FileLength, BytesRead, PercentageRead) and (ContentLength, BytesWritten, PercentageWritten)
    using FilePartlyReadEvent = com::Event<kFilePartlyRead, int32_t, int32_t, float>;
    using FilePartlyWrittenEvent = com::Event<kFilePartlyWritten, int32_t, int32_t, float>;
    using FileReadEvent = com::Event<kFileRead>;
    using FileSavedEvent = com::Event<kFileSaved>;
    using FileSavedAsEvent = com::Event<kFileSavedAs, std::wstring_view>;
    using FileTitleChangedEvent = com::Event<kFileTitleChanged, std::wstring_view>;
    using NewFileEvent = com::Event<kNewFile>;
    using StatusChangeEvent = com::Event<kStatusChange, DocHandStat>;
    DocHand();
    ~DocHand() override;

    // The status word and its properties
    DocHandStat Status() const { return static_cast<DocHandStat>(status_); }
    bool ReadOnly() const { return Has(qelDocHandStatReadOnly); }
    bool Opened() const { return Has(qelDocHandStatOpen); }
    bool OpenErr() const { return Has(qelDocHandStatOpenErr); }
    bool Changed() const { return Has(qelDocHandStatChanged); }
    // Sets or clears the bit (StatusChange when it flips), then ContentChange.
    void SetChanged(bool value);

    // Content, names and title
    QelVariant* Content() const { return content_.get(); }
    // qelErrReadOnly for a read-only document, qelErrBadPropValue for Nothing; sets Changed.
    void SetContent(QelVariant* content);
    const std::wstring& FileName() const { return fileName_; }
    const std::wstring& FileTitle() const { return fileTitle_; }
    void SetFileTitle(std::wstring_view title);

    // The dialogs (the handler's own FileDialog, which remembers the last folder and name)
    std::wstring Filter() const;
    void SetFilter(std::wstring_view value);
    int32_t FilterIndex() const;
    void SetFilterIndex(int32_t value);
    // Given arguments must convert to strings (qelErrBadParam); a cancelled or failed dialog is
    // qelErrCdlCancel and leaves the document as it was.
    void OpenFileByCdl(const VARIANT& initDir, const VARIANT& initFileName, bool showReadOnly, bool initReadOnly);
    void SaveAsByCdl(const VARIANT& initDir, const VARIANT& initFileName, const VARIANT& defaultExt);
    FileDialog& dialog() const { return *dialog_; }

    // Operations
    void CloseFile();
    void NewFile();
    void OpenFile(std::wstring_view fileName, bool readOnly);
    void UpdateFromDisk();
    void Save();
    void SaveAs(std::wstring_view fileName);

    // The content's events, from the listener.
    void OnContentChange();
    // Whether a change of the content's read-only flag to newValue is refused.
    bool VetoesReadOnly(bool newValue) const;

    // The title of a file name: what follows its last "\" (all of it without one), without a
    // final double-quote mark.
    static std::wstring TitleOf(std::wstring_view fileName);
    // The number of untitled documents of the process so far.
    static int64_t UntitledCount();

private:
    // Counts of the switches Silent and IgnoreContent, switched on for a scope.
    class CountScope {
    public:
        explicit CountScope(int32_t& count) : count_(&count) { ++*count_; }
        ~CountScope() { End(); }
        CountScope(const CountScope&) = delete;
        CountScope& operator=(const CountScope&) = delete;
        void End() {
            if (count_) --*count_;
            count_ = nullptr;
        }

    private:
        int32_t* count_;
    };

    bool Has(int32_t flag) const { return (status_ & flag) != 0; }
    bool silent() const { return silent_ > 0; }
    bool ignoringContent() const { return ignoreContent_ > 0; }
    // The internal lets: the status word (StatusChange when it differs) and its bits.
    void SetStatus(int32_t status);
    void SetFlag(int32_t flag, bool on);
    void SetReadOnlyFlag(bool on);  // the content's flag with it
    void SetOpenErrFlag(bool on) { SetFlag(qelDocHandStatOpenErr, on); }
    void SetOpenedFlag(bool on) { SetFlag(qelDocHandStatOpen, on); }
    void SetFileNameInternal(std::wstring_view name);
    void CloseFirst() {
        if (Opened()) CloseFile();
    }
    void OpenFileReally();
    // The next dialog starts at the document's file: its folder and its name.
    void PointDialogAtFile();
    // A failed open: OpenErr set, the document not read-only, qelErrOpenFile raised.
    [[noreturn]] void FailOpen();
    // The document's file opened again after a save: when that fails, it is no longer open.
    void Reopen();
    void CheckNotBusy() const;
    void Listen(com::Ptr<QelVariant> content);

    // Raises an event unless silent.
    template <class E, class... V>
    void Emit(V&&... args) {
        if (!silent()) E::Raise(*this, std::forward<V>(args)...);
    }
    // A progress event: the total and the bytes done so far.
    template <class E>
    void EmitProgress(int64_t total, int64_t done, float percentage) {
        Emit<E>(static_cast<int32_t>(total), static_cast<int32_t>(done), percentage);
    }

    com::Ptr<FileDialog> dialog_;
    com::Ptr<QelVariant> content_;
    com::Ptr<ContentSink> sink_;
    std::wstring fileName_, fileTitle_;
    std::wstring filePath_;  // the open file's full path: a later change of folder does not move the document
    FileHandle file_;
    int32_t status_ = 0;
    int32_t silent_ = 0;
    int32_t ignoreContent_ = 0;
    bool busy_ = false;              // while the file is read or written
    bool writtenMeanwhile_ = false;  // the content was written while it was being saved
};

}  // namespace k10::data
