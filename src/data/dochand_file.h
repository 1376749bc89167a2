// The document's file on disk: the open, write-locked handle, sequential reading and writing in
// large blocks with progress at every 1024 bytes, and the safe save (a new file in the same
// folder, flushed, then put in place in one step, or written into the document's own handle
// when another program's reader keeps the file from being replaced). The writing code has a
// fault seam for tests.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include "com/error.h"
#include "data/bytes.h"

namespace k10::data {

// Progress is reported after every multiple of this many bytes.
inline constexpr int64_t kProgressStep = 1024;

// An open file handle, closed with its owner.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& o) noexcept : h_(o.h_) { o.h_ = INVALID_HANDLE_VALUE; }
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    void Close();

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// The full path of a file name as the current folder makes it now (the name itself when the
// system cannot tell).
std::wstring FullPathOf(const std::wstring& name);

// Opens a document's file: read access only when readOnly, else read and write (creating a
// missing file); others may read it but not write it while it is open. Not open on failure.
FileHandle OpenDocumentFile(const std::wstring& name, bool readOnly);

// Failures a test can make the writing code meet (the calling thread's; all off by default).
struct DocFileFaults {
    int64_t failWriteAfter = -1;          // the write fails once this many bytes are written
    bool failFlush = false;               // flushing the new file fails
    bool failReplace = false;             // putting the new file in place fails
    int64_t failInPlaceWriteAfter = -1;   // writing into the document's file fails after this many bytes
    bool failSetEnd = false;              // setting the end of the document's file fails
    bool failInPlaceFlush = false;        // flushing the document's file fails
    bool failRemoveStaged = false;        // the new file cannot be removed after it was written in place
    int64_t failReadAfter = -1;           // reading fails once this many bytes are read
    std::function<void()> beforeReplace;  // runs after the read-only check, before the replace
    std::function<void()> beforeReopen;   // runs after the replace, before the file is opened again
};
DocFileFaults& FileFaults();

// Called with the number of bytes moved so far, at every kProgressStep boundary.
using Progress = std::function<void(int64_t done)>;

// The length of an open file; runtime error 57 when the system cannot tell.
int64_t FileLength(HANDLE h);

// Reads n bytes from the start of h into out[0..n), reporting at every 1024-byte boundary.
// Runtime error 57 when the read fails or the file ends early.
void ReadWhole(HANDLE h, int64_t n, uint8_t* out, const Progress& progress);

// A new file in the folder of a document, written in full and flushed; removed by its owner
// unless Commit() put it in place or Keep() kept it.
class StagedFile {
public:
    // Runtime error 75 when no file can be created in that folder.
    explicit StagedFile(const std::wstring& documentName);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::wstring& name() const { return name_; }
    // Writes p[0..n) from the start, reporting at every 1024-byte boundary, and flushes it to disk.
    // Runtime error 57 when writing or flushing fails.
    void Write(const uint8_t* p, int64_t n, const Progress& progress);
    // Runtime error 75, the error of a refused replace, when the document's file is read-only
    // (the attribute may be set after the document opened it). Asked while the document's own
    // handle, which could still write the file, is open: the refusal leaves the document as it was.
    void CheckReplaceable() const;
    // Closes the new file and replaces the document's file with it in one step (the document's
    // own handle must be closed). False when another program holds the document's file so that
    // it cannot be replaced (it reads it without sharing its deletion): nothing has changed and
    // WriteInPlace is the way left. Runtime error 75 when the replace is refused (access denied)
    // or fails otherwise: the document's file is then unchanged.
    bool Commit();
    // Writes the same p[0..n) over the document's file through its own open handle, from its
    // start, sets the file's end and flushes it; then removes the new file. When any of this
    // fails (runtime error 57) the new file is kept and the error names it.
    void WriteInPlace(HANDLE document, const uint8_t* p, int64_t n);
    // Keeps the new file, which may hold the only full copy of the content, and names it in e's
    // description.
    void Keep(com::Error& e);

private:
    std::wstring document_, name_;
    FileHandle file_;
    bool discard_ = true;  // the owner removes the file at its end
};

}  // namespace k10::data
