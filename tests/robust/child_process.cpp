/*
 * Runs a child program with its standard output on a pipe and hands that output on line by line
 * from a reader thread. The constructor starts the thread only once the process runs; the owner
 * then polls finished() and asks for exitCode(), or ends the child with kill(). The handler runs
 * on the reader thread, so state it shares with the owner needs a lock or the join made by
 * finished() or the destructor.
 */
#include "robust/child_process.h"
#include <vector>

namespace k10::robust {

ChildProcess::ChildProcess(const std::wstring& commandLine, const std::wstring& folder, LineHandler onLine)
    : onLine_(std::move(onLine)) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&out_, &writeEnd, &sa, 0)) {
        startError_ = GetLastError();
        return;
    }
    // Both pipe ends were created inheritable; the child should get only the write end.
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a copy that can be changed.
    std::wstring cmd = commandLine;
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi)) {
        process_ = pi.hProcess;
        CloseHandle(pi.hThread);
    } else {
        startError_ = GetLastError();
    }
    // The parent's write end must go: ReadFile reports the end of the pipe only when no write
    // handle is left, and read() would otherwise never return.
    CloseHandle(writeEnd);
    if (!process_) {
        CloseHandle(out_);
        out_ = nullptr;
        return;
    }
    reader_ = std::thread([this] { read(); });
}

ChildProcess::~ChildProcess() {
    if (process_) {
        // A child still running would keep the pipe open and the join below waiting. Termination
        // is not immediate, hence the wait.
        kill();
        WaitForSingleObject(process_, INFINITE);
    }
    // Joined before out_ is closed, since the reader may still be reading from it.
    if (reader_.joinable()) reader_.join();
    if (out_) CloseHandle(out_);
    if (process_) CloseHandle(process_);
}

void ChildProcess::read() {
    std::string pending;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(out_, buf, sizeof buf, &got, nullptr) && got > 0) {
        pending.append(buf, got);
        size_t start = 0;
        // A block may end within a line: from "ab\r\ncd" the handler gets "ab", and "cd" waits in
        // pending for the next block.
        for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::string line = pending.substr(start, nl - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            onLine_(line);
        }
        pending.erase(0, start);
    }
    // A last line without a line break is passed on as well.
    if (!pending.empty()) onLine_(pending);
}

bool ChildProcess::finished() {
    // True for a process that never started, false for one still running.
    if (!process_ || WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return !process_;
    // Waits until the last line was handled, so the handler itself must not call finished(). Later
    // calls find nothing to join.
    if (reader_.joinable()) reader_.join();
    return true;
}

// Gives 0 also when the process never started, so ask started() first.
DWORD ChildProcess::exitCode() const {
    DWORD code = 0;
    if (process_) GetExitCodeProcess(process_, &code);
    return code;
}

void ChildProcess::kill() {
    if (process_ && WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) TerminateProcess(process_, 259);
}

std::wstring OwnPath() {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    return std::wstring(buf.data(), n);
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

std::string Utf8(const std::wstring& s) {
    if (s.empty()) return {};
    // The first call only measures. With the length given, no terminating NUL is counted; a length
    // of 0 would be an error, hence the early return.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

}  // namespace k10::robust
