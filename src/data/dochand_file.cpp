#include "data/dochand_file.h"
#include <algorithm>
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::data {

using namespace k10::frame;

namespace {

// Bytes moved by one system call.
constexpr int64_t kBlock = 1 << 20;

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
    const int64_t failAfter = FileFaults().failReadAfter;
    int64_t done = 0;
    while (done < n) {
        int64_t want = std::min(kBlock, n - done);
        if (failAfter >= 0) {
            if (done >= failAfter) RaiseRuntime(57);
            want = std::min(want, failAfter - done);
        }
        DWORD got = 0;
        if (!ReadFile(h, out + done, static_cast<DWORD>(want), &got, nullptr) || got == 0) RaiseRuntime(57);
        ReportSpan(done, done + got, progress);
        done += got;
    }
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
    if (!committed_ && !name_.empty()) DeleteFileW(name_.c_str());
}

void StagedFile::Write(const uint8_t* p, int64_t n, const Progress& progress) {
    const DocFileFaults& faults = FileFaults();
    int64_t done = 0;
    while (done < n) {
        int64_t want = std::min(kBlock, n - done);
        if (faults.failWriteAfter >= 0) {
            if (done >= faults.failWriteAfter) RaiseRuntime(57);
            want = std::min(want, faults.failWriteAfter - done);
        }
        DWORD put = 0;
        if (!WriteFile(file_.get(), p + done, static_cast<DWORD>(want), &put, nullptr) || put == 0) RaiseRuntime(57);
        ReportSpan(done, done + put, progress);
        done += put;
    }
    if (faults.failFlush || !FlushFileBuffers(file_.get())) RaiseRuntime(57);
}

void StagedFile::Commit() {
    file_.Close();
    if (FileFaults().failReplace) RaiseRuntime(75);
    if (!ReplaceFileW(document_.c_str(), name_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        // Without a file to replace (removed meanwhile) the new one simply takes its name.
        if (GetLastError() != ERROR_FILE_NOT_FOUND || !MoveFileExW(name_.c_str(), document_.c_str(), MOVEFILE_WRITE_THROUGH))
            RaiseRuntime(75);
    }
    committed_ = true;
}

}  // namespace k10::data
