/*
 * Builds names for scratch directories from the process id and the tick count, and deletes
 * directory trees from the bottom up, since RemoveDirectoryW takes only an empty directory.
 */
#include "support/tempdir.h"
#include <windows.h>

namespace k10::test {

std::wstring TempName(const wchar_t* tag) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return std::wstring(base) + L"k10" + tag + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(GetTickCount());
}

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            // Following these two entries would recurse into the same directory or climb out of
            // the tree.
            if (n == L"." || n == L"..") continue;
            std::wstring p = dir + L"\\" + n;
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
            else DeleteFileW(p.c_str());
        } while (FindNextFileW(h, &fd));
        // An open search handle would keep the directory from being removed below.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

}  // namespace k10::test
