#include "data/dochand_file.h"
#include <algorithm>
#include "com/resstrings.h"
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::data {

using namespace k10::frame;

namespace {

// Bytes moved by one system call.
constexpr int64_t kBlock = 1 << 20;

// The message-table text added to an error that left the new content in a staged file ("%1":
// the file's name).
constexpr UINT kKeptInText = 2001;

// Reports every 1024-byte boundary in (from, to].
void ReportSpan(int64_t from, int64_t to, const Progress& progress) {
    if (!progress) return;
    for (int64_t b = (from / kProgressStep + 1) * kProgressStep; b <= to; b += kProgressStep) progress(b);
}

// The folder part of a file name, up to and including its last separator ("" for none).
std::wstring FolderOf(const std::wstring& name) {
    const size_t cut = name.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : name.substr(0, cut + 1);
}

// Moves n bytes in large blocks, op(done, want, moved) moving the next want of them with one
// system call, reporting at every 1024-byte boundary; the move fails once failAfter bytes have
// moved when failAfter is 0 or more. Runtime error 57.
template <class Op>
void MoveAll(int64_t n, int64_t failAfter, const Progress& progress, Op op) {
    int64_t done = 0;
    while (done < n) {
        int64_t want = std::min(kBlock, n - done);
        if (failAfter >= 0) {
            if (done >= failAfter) RaiseRuntime(57);
            want = std::min(want, failAfter - done);
        }
        DWORD moved = 0;
        if (!op(done, static_cast<DWORD>(want), moved) || moved == 0) RaiseRuntime(57);
        ReportSpan(done, done + moved, progress);
        done += moved;
    }
}

// Writes p[0..n) at h's position (MoveAll).
void WriteAll(HANDLE h, const uint8_t* p, int64_t n, int64_t failAfter, const Progress& progress) {
    MoveAll(n, failAfter, progress,
        [&](int64_t done, DWORD want, DWORD& put) { return WriteFile(h, p + done, want, &put, nullptr) != FALSE; });
}

// Whether a refusal means that another program holds the file: it reads (or maps) it and does
// not share its deletion. Access denied is no such case: the file refuses being written.
bool InUse(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_USER_MAPPED_FILE: return true;
    default: return false;
    }
}

// Whether another program holds a file so that it cannot be deleted, which a replace needs.
bool HeldByAnother(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return InUse(GetLastError());
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        Close();
        h_ = o.h_;
        o.h_ = INVALID_HANDLE_VALUE;
    }
    return *this;
}

void FileHandle::Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
}

std::wstring FullPathOf(const std::wstring& name) {
    if (name.empty()) return name;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return name;
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

FileHandle OpenDocumentFile(const std::wstring& name, bool readOnly) {
    const DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    return FileHandle(CreateFileW(name.c_str(), access, FILE_SHARE_READ, nullptr, readOnly ? OPEN_EXISTING : OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr));
}

DocFileFaults& FileFaults() { return State().slot<DocFileFaults>(); }

int64_t FileLength(HANDLE h) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) RaiseRuntime(57);
    return size.QuadPart;
}

void ReadWhole(HANDLE h, int64_t n, uint8_t* out, const Progress& progress) {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) RaiseRuntime(57);
    MoveAll(n, FileFaults().failReadAfter, progress,
        [&](int64_t done, DWORD want, DWORD& got) { return ReadFile(h, out + done, want, &got, nullptr) != FALSE; });
}

StagedFile::StagedFile(const std::wstring& documentName) : document_(documentName) {
    const std::wstring folder = FolderOf(documentName);
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    uint64_t seed = static_cast<uint64_t>(t.QuadPart) ^ (static_cast<uint64_t>(GetCurrentThreadId()) << 32);
    for (int attempt = 0; attempt < 64 && !file_.isOpen(); ++attempt, seed = seed * 6364136223846793005ULL + 1) {
        wchar_t unique[24];
        swprintf(unique, std::size(unique), L"%08x", static_cast<unsigned>(seed >> 32));
        name_ = folder + L"~k10" + unique + L".tmp";
        file_ = FileHandle(CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_.isOpen() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (!file_.isOpen()) {
        name_.clear();
        RaiseRuntime(75);
    }
}

StagedFile::~StagedFile() {
    file_.Close();
    if (discard_ && !name_.empty()) DeleteFileW(name_.c_str());
}

void StagedFile::Write(const uint8_t* p, int64_t n, const Progress& progress) {
    const DocFileFaults& faults = FileFaults();
    WriteAll(file_.get(), p, n, faults.failWriteAfter, progress);
    if (faults.failFlush || !FlushFileBuffers(file_.get())) RaiseRuntime(57);
}

void StagedFile::CheckReplaceable() const {
    const DWORD attributes = GetFileAttributesW(document_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) RaiseRuntime(75);
}

bool StagedFile::Commit() {
    file_.Close();
    if (FileFaults().failReplace) RaiseRuntime(75);
    if (const auto& hook = FileFaults().beforeReplace) hook();
    // Asked first: a refused replace leaves a file of the platform's own in the folder.
    if (HeldByAnother(document_)) return false;
    if (!ReplaceFileW(document_.c_str(), name_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (InUse(error)) return false;
        // Without a file to replace (removed meanwhile) the new one simply takes its name.
        if (error != ERROR_FILE_NOT_FOUND || !MoveFileExW(name_.c_str(), document_.c_str(), MOVEFILE_WRITE_THROUGH))
            RaiseRuntime(75);
    }
    discard_ = false;
    return true;
}

void StagedFile::WriteInPlace(HANDLE document, const uint8_t* p, int64_t n) {
    const DocFileFaults& faults = FileFaults();
    try {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(document, zero, nullptr, FILE_BEGIN)) RaiseRuntime(57);
        WriteAll(document, p, n, faults.failInPlaceWriteAfter, nullptr);
        if (faults.failSetEnd || !SetEndOfFile(document)) RaiseRuntime(57);
        if (faults.failInPlaceFlush || !FlushFileBuffers(document)) RaiseRuntime(57);
    } catch (com::Error& e) {
        Keep(e);
        throw;
    }
    // The document's file holds the content now; a copy that cannot be removed is only a spare.
    if (!faults.failRemoveStaged) DeleteFileW(name_.c_str());
    discard_ = false;
}

void StagedFile::Keep(com::Error& e) {
    discard_ = false;
    std::wstring text = com::LoadResString(kKeptInText);
    if (const size_t at = text.find(L"%1"); at != std::wstring::npos) text.replace(at, 2, name_);
    else text = name_;
    e.description += L". " + text;
}

}  // namespace k10::data
