/*
 * Takes a picture of the keyboard settings, the cursor position, win.ini and the names in the
 * Windows folder, and restores them in the destructor. Settings go back first and the saved bytes
 * of win.ini after them, so the file ends as it was whatever the settings wrote to it. Files that
 * appeared in the folder meanwhile are deleted, whoever made them, so the guard should enclose
 * only the run itself.
 */
#include "robust/scratch.h"
#include <vector>

namespace k10::robust {

namespace {

// False means that the file could not be opened; an empty file gives true and an empty string. The
// difference decides whether the destructor writes the file back.
bool ReadWhole(const std::wstring& path, std::string& out) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char buf[65536];
    DWORD got = 0;
    out.clear();
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return true;
}

// CREATE_ALWAYS empties an existing file first, so no tail of a longer one remains. A failure is
// not reported.
void WriteWhole(const std::wstring& path, const std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
}

}  // namespace

// The set includes "." and "..", and is empty if the folder can't be listed.
std::set<std::wstring> FolderEntries(const std::wstring& folder) {
    std::set<std::wstring> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

ScratchGuard::ScratchGuard() {
    SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay_, 0);
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed_, 0);
    SystemParametersInfoW(SPI_GETKEYBOARDPREF, 0, &preference_, 0);
    GetCursorPos(&cursor_);
    wchar_t dir[MAX_PATH] = {};
    GetWindowsDirectoryW(dir, MAX_PATH);
    windows_ = dir;
    // Without this, entries still in the cache would be absent from the copy read next.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);  // flushes the cached profile
    hadProfile_ = ReadWhole(windows_ + L"\\win.ini", profile_);
    files_ = FolderEntries(windows_);
}

ScratchGuard::~ScratchGuard() {
    const UINT store = SPIF_UPDATEINIFILE;
    SystemParametersInfoW(SPI_SETKEYBOARDDELAY, static_cast<UINT>(delay_), nullptr, store);
    SystemParametersInfoW(SPI_SETKEYBOARDSPEED, speed_, nullptr, store);
    SystemParametersInfoW(SPI_SETKEYBOARDPREF, static_cast<UINT>(preference_), nullptr, store);
    SetCursorPos(cursor_.x, cursor_.y);
    // Flushed before the file is rewritten, so that no cached entry is written over the restored
    // contents later.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    if (hadProfile_) WriteWhole(windows_ + L"\\win.ini", profile_);
    // Files that relative profile names put into the Windows folder.
    for (const std::wstring& n : FolderEntries(windows_)) {
        if (files_.count(n)) continue;
        const std::wstring p = windows_ + L"\\" + n;
        const DWORD attributes = GetFileAttributesW(p.c_str());
        // Only files are deleted; a new folder stays.
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(p.c_str());
    }
}

}  // namespace k10::robust
