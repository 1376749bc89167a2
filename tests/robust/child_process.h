// A child program whose standard output is read line by line on a thread of its own.
#pragma once
#include <windows.h>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace k10::robust {

class ChildProcess {
public:
    using LineHandler = std::function<void(const std::string& line)>;
    // Starts `commandLine` in `folder`; every line of its output goes to onLine (on the reader
    // thread). started() is false when it could not be started.
    ChildProcess(const std::wstring& commandLine, const std::wstring& folder, LineHandler onLine);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD startError() const { return startError_; }
    // True once the process ended and all its output was read.
    bool finished();
    DWORD exitCode() const;
    void kill();

private:
    void read();
    HANDLE process_ = nullptr;
    DWORD startError_ = 0;
    HANDLE out_ = nullptr;
    LineHandler onLine_;
    std::thread reader_;
};

// The full path of this program.
std::wstring OwnPath();
// Quotes one argument of a command line.
std::wstring Quoted(const std::wstring& s);
// UTF-8 <-> UTF-16 for the lines between parent and child.
std::string Utf8(const std::wstring& s);
std::wstring Wide(const std::string& s);

}  // namespace k10::robust
