// DocHand's operations: closing, new documents, opening, reading the file and saving it.
#include <atomic>
#include <climits>
#include "data/dochand.h"
#include "data/qelvariant.h"
#include "forms/screenpointer.h"
#include "frame/errors.h"
#include "frame/flag_scope.h"

namespace k10::data {

using namespace k10::frame;

namespace {

// Process-wide, shared by every handler of every thread: the number of untitled documents.
std::atomic<int64_t> untitledCount{0};

constexpr const wchar_t* kUntitled = L"Unbenannt";

float Percentage(int64_t done, int64_t total) {
    return static_cast<float>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

}  // namespace

int64_t DocHand::UntitledCount() { return untitledCount.load(); }

void DocHand::CheckNotBusy() const {
    if (busy_) Raise(qelErrBadCallContext);
}

void DocHand::CloseFile() {
    CheckNotBusy();
    if (!Opened()) Raise(qelErrBadCallContext);
    file_.Close();
    SetOpenedFlag(false);
    SetReadOnlyFlag(false);
    Emit<FileCloseEvent>();
}

void DocHand::NewFile() {
    CheckNotBusy();
    CloseFirst();
    SetReadOnlyFlag(false);
    content_->SetByteLength(0);
    const int64_t number = ++untitledCount;
    SetFileTitle(kUntitled + std::to_wstring(number));
    SetChanged(false);
    Emit<NewFileEvent>();
}

void DocHand::OpenFile(std::wstring_view fileName, bool readOnly) {
    CheckNotBusy();
    CloseFirst();
    {
        CountScope silence(silent_);
        SetOpenErrFlag(false);
    }
    SetFileNameInternal(fileName);
    SetReadOnlyFlag(readOnly);
    OpenFileReally();
    try {
        UpdateFromDisk();
    } catch (...) {
        // The file's bytes are not in the content: the document must not stay open on it.
        file_.Close();
        SetOpenedFlag(false);
        SetOpenErrFlag(true);
        try {
            SetReadOnlyFlag(false);
        } catch (...) {}
        throw;
    }
    Emit<FileOpenEvent>(std::wstring_view(fileName_));
}

void DocHand::OpenFileReally() {
    PointDialogAtFile();
    filePath_ = FullPathOf(fileName_);
    file_ = OpenDocumentFile(filePath_, ReadOnly());
    if (!file_.isOpen()) FailOpen();
    SetOpenedFlag(true);
}

void DocHand::FailOpen() {
    SetOpenErrFlag(true);
    // Left read-only, unsaved content could neither be saved nor saved under another name.
    try {
        SetReadOnlyFlag(false);
    } catch (...) {}
    Raise(qelErrOpenFile);
}

void DocHand::Reopen() {
    if (const auto& hook = FileFaults().beforeReopen) hook();
    file_ = OpenDocumentFile(filePath_, ReadOnly());
    if (file_.isOpen()) return;
    SetOpenedFlag(false);
    SetOpenErrFlag(true);
    Raise(qelErrOpenFile);
}

void DocHand::UpdateFromDisk() {
    CheckNotBusy();
    if (!Opened()) Raise(qelErrBadCallContext);
    forms::HourglassScope pointer;
    const com::Ptr<QelVariant> content = content_;  // the one whose flag is switched, whatever happens
    CountScope ignore(ignoreContent_);
    int64_t n = 0;
    try {
        content->SetReadOnly(false);
        n = FileLength(file_.get());
        if (n > INT32_MAX)
            throw com::Error(qelErrOpenFile, L"Korvel10." + std::wstring(kTypeName),
                L"The file is too long for a document: " + std::to_wstring(n) + L" bytes, at most " + std::to_wstring(INT32_MAX));
        EmitProgress<FilePartlyReadEvent>(n, 0, 0.0f);
        Bytes bytes;
        if (n > 0) {
            WithMemory([&] { bytes.resize(static_cast<size_t>(n)); });
            FlagScope busy(busy_);
            ReadWhole(file_.get(), n, bytes.data(),
                [&](int64_t done) { EmitProgress<FilePartlyReadEvent>(n, done, Percentage(done, n)); });
        }
        content->SetBytes(std::move(bytes));
        content->SetReadOnly(ReadOnly());
    } catch (...) {
        try {
            content->SetReadOnly(ReadOnly());
        } catch (...) {}
        throw;  // the scopes restore IgnoreContent and then the pointer
    }
    ignore.End();
    SetChanged(false);
    EmitProgress<FilePartlyReadEvent>(n, n, 100.0f);
    Emit<FileReadEvent>();
    pointer.Restore();
}

void DocHand::Save() {
    CheckNotBusy();
    if (ReadOnly()) Raise(qelErrReadOnly);
    if (!Opened()) Raise(qelErrBadCallContext);
    forms::HourglassScope pointer;
    const com::Ptr<QelVariant> content = content_;
    const int64_t n = content->ByteLength();
    {
        CountScope ignore(ignoreContent_);
        StagedFile staged(filePath_);
        EmitProgress<FilePartlyWrittenEvent>(n, 0, 0.0f);
        // Listeners run inside the write and may change the content: they get a copy to write.
        Bytes copy;
        const bool listened = !silent() && HasSinks();
        if (listened) copy = WithMemory([&] { return content->bytes(); });
        const uint8_t* const bytes = listened ? copy.data() : content->bytes().data();
        {
            writtenMeanwhile_ = false;
            FlagScope busy(busy_);
            staged.Write(bytes, n, [&](int64_t done) { EmitProgress<FilePartlyWrittenEvent>(n, done, Percentage(done, n)); });
        }
        // A read-only file is refused before the handle that could write it goes. The platform
        // cannot replace a file that is held open without shared deletion.
        staged.CheckReplaceable();
        file_.Close();
        bool replaced = false;
        try {
            replaced = staged.Commit();
        } catch (...) {
            Reopen();
            throw;
        }
        try {
            Reopen();
        } catch (com::Error& e) {
            if (!replaced) staged.Keep(e);
            throw;
        }
        // Another program reads the file and keeps it from being replaced: the document's own
        // handle, which may write it, takes the content in place.
        if (!replaced) staged.WriteInPlace(file_.get(), bytes, n);
    }
    // What a listener wrote into the content during the write is not in the file.
    SetChanged(writtenMeanwhile_);
    EmitProgress<FilePartlyWrittenEvent>(n, n, 100.0f);
    Emit<FileSavedEvent>();
    pointer.Restore();
}

void DocHand::SaveAs(std::wstring_view fileName) {
    CheckNotBusy();
    if (ReadOnly()) Raise(qelErrReadOnly);
    CloseFirst();
    SetFileNameInternal(fileName);
    SetReadOnlyFlag(false);
    {
        CountScope silence(silent_);
        SetOpenErrFlag(false);
    }
    OpenFileReally();
    Save();
    Emit<FileSavedAsEvent>(std::wstring_view(fileName_));
}

}  // namespace k10::data
