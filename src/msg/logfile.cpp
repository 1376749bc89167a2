// LogText: one line appended per call; the file is opened and closed within the call.
#include <windows.h>
#include "com/coerce.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "frame/ansi.h"
#include "msg/debugprint.h"

namespace k10::msg {

using namespace k10::frame;

namespace {

struct FileHandle {
    HANDLE h;
    explicit FileHandle(HANDLE x) : h(x) {}
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
};

// The runtime error that the file services report for a system error.
int RuntimeErrorOfSystem(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND: return 53;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return 76;
    case ERROR_TOO_MANY_OPEN_FILES: return 67;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return 70;
    case ERROR_NOT_READY: return 71;
    case ERROR_WRITE_PROTECT: return 70;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return 61;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return 52;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return 7;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC: return 57;
    default: return 75;  // ERROR_ACCESS_DENIED and everything else: path/file access error
    }
}

// A failure of the file services: 53 and 76 as qelErrBadCallContext, any other runtime error
// again with the library's source.
[[noreturn]] void RaiseFileError(int runtimeError) {
    if (runtimeError == 53 || runtimeError == 76) RaiseError(qelErrBadCallContext, LibraryObject::Class());
    try {
        RaiseRuntime(runtimeError);
    } catch (com::Error& e) {
        e.source = L"Korvel10.Library";
        throw;
    }
}

}  // namespace

void LogText(LibraryObject& lib, std::wstring_view text) {
    const std::wstring name = lib.part<LogState>().file;
    std::string line;
    if (!text.empty()) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        double now = 0;
        SystemTimeToVariantTime(&st, &now);
        com::Variant stamp = com::Coerce(com::Variant::date(now).raw(), VT_BSTR);
        std::wstring w(com::BstrView(stamp.raw()));
        w += L": ";
        w += text;
        line = ToAnsi(w);
    }
    line += "\r\n";

    // No name is no file to open: the path is not found.
    if (name.empty()) RaiseFileError(76);
    FileHandle f(CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f.h == INVALID_HANDLE_VALUE) RaiseFileError(RuntimeErrorOfSystem(GetLastError()));
    size_t done = 0;
    while (done < line.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(line.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(f.h, line.data() + done, chunk, &written, nullptr) || written == 0)
            RaiseFileError(RuntimeErrorOfSystem(GetLastError()));
        done += written;
    }
}

}  // namespace k10::msg
