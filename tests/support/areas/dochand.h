// Client side of the document handler tests: an event sink for DocHand that logs every event
// as text ("StatusChange(18)", "FilePartlyRead(3000,1024,34.13)") and runs optional hooks, a
// temporary folder whose files must all be free (no handle left open) at the end, file
// helpers, and readers that hold a file open as other programs do.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "support/areas/data.h"
#include "frame/guids.h"
#include "support/tempdir.h"

namespace k10::test {

// Receives the twelve events of DocHand.
class DocSink : public ClientDispatch {
public:
    explicit DocSink(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    std::function<void(const std::wstring& event)> onEvent;  // runs after an event was logged

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        static const wchar_t* const kNames[] = {L"", L"ContentChange", L"FileClose", L"FileNameChange", L"FileOpen",
            L"FilePartlyRead", L"FilePartlyWritten", L"FileRead", L"FileSaved", L"FileSavedAs", L"FileTitleChanged", L"NewFile",
            L"StatusChange"};
        static const UINT kArgs[] = {0, 0, 0, 1, 1, 3, 3, 0, 0, 1, 1, 0, 1};
        if (id < 1 || id > 12) return DISP_E_MEMBERNOTFOUND;
        if (dp->cArgs != kArgs[id]) return DISP_E_BADPARAMCOUNT;
        std::wstring e = kNames[id];
        if (dp->cArgs) {
            e += L"(";
            for (UINT i = dp->cArgs; i-- > 0;) {
                const VARIANT& a = dp->rgvarg[i];
                wchar_t buf[32];
                if (a.vt == VT_BSTR) e += a.bstrVal ? a.bstrVal : L"";
                else if (a.vt == VT_I4) e += std::to_wstring(a.lVal);
                else if (a.vt == VT_R4) {
                    swprintf(buf, 32, L"%.2f", a.fltVal);
                    e += buf;
                } else return DISP_E_BADVARTYPE;
                if (i) e += L",";
            }
            e += L")";
        }
        log_->push_back(e);
        if (onEvent) onEvent(e);
        return S_OK;
    }

private:
    std::shared_ptr<Log> log_;
};

// A handler with a sink connected while it lives here.
struct WatchedDoc {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    Ptr<IDispatch> obj;
    Ptr<DocSink> sink;
    std::unique_ptr<Connection> conn;

    explicit WatchedDoc(Ptr<IDispatch> o = Create(L"DocHand"))
        : obj(std::move(o)),
          sink(Ptr<DocSink>::adopt(new DocSink(log))),
          conn(std::make_unique<Connection>(obj.get(), frame::guids::kEventsDocHand, sink.get())) {}
    IDispatch* get() const { return obj.get(); }
    // The events since the last call.
    Log Take() {
        Log out = std::move(*log);
        log->clear();
        return out;
    }
    void Unwatch() {
        conn.reset();
        sink.reset();
    }
};

inline Ptr<IDispatch> ContentOf(IDispatch* doc) { return Obj(Call(doc, L"Content")); }
inline bool Bool(const Variant& v) { return v.vt() == VT_BOOL && v.raw().boolVal != VARIANT_FALSE; }

inline bool WriteBytes(const std::wstring& name, const std::vector<uint8_t>& bytes) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
    return ok && put == bytes.size();
}

// The bytes of a file (read with every sharing allowed); nullopt-like empty + ok false when unreadable.
inline bool ReadBytes(const std::wstring& name, std::vector<uint8_t>& out) {
    out.clear();
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    out.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    const BOOL ok = out.empty() || ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(h);
    return ok && got == out.size();
}

inline std::vector<uint8_t> Pattern(size_t n, unsigned seed = 7) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return b;
}

// Whether another handle could open the file for writing now (all sharing allowed on its side).
inline bool OthersCanWrite(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}
inline bool OthersCanRead(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// A reader of a file as a viewer or a backup tool opens it (read access, sharing reading and
// writing), in this process; share gives other sharing.
class Reader {
public:
    explicit Reader(const std::wstring& name, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
        : h_(CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Reader() { Close(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool holding() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (holding()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    // What the reader sees now from the start of the file through its handle.
    std::vector<uint8_t> Read() const {
        std::vector<uint8_t> out(1 << 16);
        DWORD got = 0;
        SetFilePointer(h_, 0, nullptr, FILE_BEGIN);
        if (!ReadFile(h_, out.data(), static_cast<DWORD>(out.size()), &got, nullptr)) got = 0;
        out.resize(got);
        return out;
    }

private:
    HANDLE h_;
};

// The same reader in another program: hold_file, built beside the suites, holds the file until
// it is let go.
class OtherReader {
public:
    explicit OtherReader(const std::wstring& name) : flag_(TempName(L"held")) {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring exe(self, n);
        exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"hold_file.exe";
        std::wstring cmd = L"\"" + exe + L"\" \"" + name + L"\" \"" + flag_ + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) return;
        for (int waited = 0; waited < 20000 && !holding(); waited += 10) {
            if (WaitForSingleObject(pi_.hProcess, 10) == WAIT_OBJECT_0) break;
        }
    }
    ~OtherReader() { Release(); }
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;
    bool holding() const { return GetFileAttributesW(flag_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // Lets the file go and waits until the program has ended.
    void Release() {
        if (!pi_.hProcess) return;
        DeleteFileW(flag_.c_str());
        WaitForSingleObject(pi_.hProcess, 20000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        pi_ = {};
        DeleteFileW((flag_ + L".free").c_str());
    }

private:
    std::wstring flag_;
    PROCESS_INFORMATION pi_{};
};

// A fresh folder for one test; at its end every file in it must open exclusively (nobody holds
// a handle) and it is removed.
class DocFolder {
public:
    DocFolder() : dir_(TempName(L"doc")) { CreateDirectoryW(dir_.c_str(), nullptr); }
    ~DocFolder() { RemoveTree(dir_); }
    std::wstring operator/(const std::wstring& name) const { return dir_ + L"\\" + name; }
    const std::wstring& dir() const { return dir_; }
    // The names of the files in the folder, sorted.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> out;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir_ + L"\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return out;
        do {
            std::wstring n = fd.cFileName;
            if (n != L"." && n != L"..") out.push_back(n);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The files (not folders) that some handle still holds.
    std::vector<std::wstring> HeldFiles() const {
        std::vector<std::wstring> held;
        for (const auto& n : Files()) {
            if (GetFileAttributesW((*this / n).c_str()) & FILE_ATTRIBUTE_DIRECTORY) continue;
            HANDLE h = CreateFileW((*this / n).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) held.push_back(n);
            else CloseHandle(h);
        }
        return held;
    }

private:
    std::wstring dir_;
};

}  // namespace k10::test
