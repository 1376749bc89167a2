/*
 * Keeps windows from holding up an unattended run. A background thread looks through the top-level
 * windows, sleeping 10 ms between sweeps, and posts WM_CLOSE to the visible ones of this process
 * until the destructor stops and joins it. The thread and its owner share the stop flag and the
 * count as atomics.
 */
#include "robust/watcher.h"
#include <chrono>
#include <string>

namespace k10::robust {

namespace {

struct Sweep {
    DWORD pid;
    long closed = 0;
};

BOOL CALLBACK CloseOne(HWND h, LPARAM p) {
    auto* s = reinterpret_cast<Sweep*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == s->pid && IsWindowVisible(h)) {
        // Posted, not sent, so the sweep doesn't wait for the window's thread. A window still
        // visible at the next sweep is counted again.
        PostMessageW(h, WM_CLOSE, 0, 0);
        ++s->closed;
    }
    return TRUE;
}

}  // namespace

void ShowWindowsWithoutManager() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    // The platform reads this per-program setting when a process starts (ignored elsewhere).
    const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver";
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return;
    static const wchar_t kNo[] = L"N";
    RegSetValueExW(k, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof kNo);
    RegCloseKey(k);
}

// thread_ is declared after both atomics, so they are initialized before run reads them.
WindowCloser::WindowCloser() : thread_([this] { run(); }) {}

WindowCloser::~WindowCloser() {
    stop_ = true;
    thread_.join();
}

void WindowCloser::run() {
    while (!stop_) {
        Sweep s{GetCurrentProcessId()};
        EnumWindows(CloseOne, reinterpret_cast<LPARAM>(&s));
        closed_ += s.closed;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace k10::robust
