#include "util/files.h"
#include <windows.h>
#include <algorithm>
#include <climits>
#include <memory>
#include "frame/ansi.h"
#include "frame/errors.h"
#include "util/strings.h"

namespace k10::util {

using namespace k10::frame;

namespace {

struct FindClose_ {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
};
using FindHandle = std::unique_ptr<void, FindClose_>;

std::wstring DirPath(std::wstring_view path) { return FinalizeString(path, L"\\"); }

bool HasWildcard(std::wstring_view p) { return p.find_first_of(L"*?") != std::wstring_view::npos; }
// The system functions would cut a name at the character 0 and reach another file.
bool HasNul(std::wstring_view p) { return p.find(L'\0') != std::wstring_view::npos; }

DWORD Attributes(const std::wstring& p) {
    if (p.empty() || HasWildcard(p) || HasNul(p)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(p.c_str());
}

bool IsDots(const wchar_t* n) { return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)); }

// Starts a listing; INVALID_HANDLE_VALUE when it cannot be started (error in *err).
HANDLE StartListing(const std::wstring& pattern, WIN32_FIND_DATAW& fd, DWORD* err) {
    if (HasNul(pattern)) {
        if (err) *err = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE && err) *err = GetLastError();
    return h;
}

constexpr DWORD kHiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The subdirectories of dir (a directory path) in listing order, as GetSubDir numbers them.
std::vector<std::wstring> SubDirs(const std::wstring& dir) {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW fd;
    FindHandle h(StartListing(dir + L"*", fd, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) return out;
    do {
        if ((fd.dwFileAttributes & kHiddenOrSystem) || IsDots(fd.cFileName)) continue;
        DWORD a = Attributes(dir + fd.cFileName);
        if (a == INVALID_FILE_ATTRIBUTES) break;
        if (a & FILE_ATTRIBUTE_DIRECTORY) out.emplace_back(fd.cFileName);
    } while (FindNextFileW(h.get(), &fd));
    return out;
}

// Appends the files of one directory; false when it cannot be listed.
bool FilesOf(const std::wstring& dir, std::wstring_view pattern, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW fd;
    DWORD err = 0;
    FindHandle h(StartListing(dir + std::wstring(pattern), fd, &err));
    if (h.get() == INVALID_HANDLE_VALUE) {
        // Nothing matching in an existing directory is an empty listing, not a failure.
        return err == ERROR_FILE_NOT_FOUND && IsValidDir(dir);
    }
    do {
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kHiddenOrSystem)) continue;
        if (out.size() == static_cast<size_t>(INT32_MAX)) RaiseRuntime(6);
        out.push_back(dir + fd.cFileName);
    } while (FindNextFileW(h.get(), &fd));
    return true;
}

constexpr char kMarker[] = "### Def ###";

// text in the ANSI code page for the platform's profile functions; false when it is too long for
// them: a file name, section, key or value of 32,767 characters or bytes crashes them.
bool ToProfileText(std::wstring_view text, std::string& out) {
    constexpr size_t kProfileTextLimit = 32767;
    if (text.size() >= kProfileTextLimit) return false;
    out = ToAnsi(text);
    return out.size() < kProfileTextLimit;
}

}  // namespace

bool IsValidDir(std::wstring_view path) {
    DWORD a = Attributes(std::wstring(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsValidFile(std::wstring_view path) {
    DWORD a = Attributes(std::wstring(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring GetSubDir(std::wstring_view path, int16_t dirInd) {
    const std::wstring dir = DirPath(path);
    WIN32_FIND_DATAW fd;
    FindHandle h(StartListing(dir + L"*", fd, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) return {};
    int32_t count = 0;
    do {
        if ((fd.dwFileAttributes & kHiddenOrSystem) || IsDots(fd.cFileName)) continue;
        DWORD a = Attributes(dir + fd.cFileName);
        if (a == INVALID_FILE_ATTRIBUTES) return {};
        if (!(a & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (count == dirInd) return fd.cFileName;
        if (count == SHRT_MAX) RaiseRuntime(6);
        ++count;
    } while (FindNextFileW(h.get(), &fd));
    return {};
}

bool ListFiles(std::wstring_view path, std::wstring_view pattern, bool recursive, std::vector<std::wstring>& out) {
    // Directories still to visit, depth-first: the next one on top.
    std::vector<std::wstring> pending{DirPath(path)};
    bool first = true;
    while (!pending.empty()) {
        std::wstring dir = std::move(pending.back());
        pending.pop_back();
        bool listed = FilesOf(dir, pattern, out);
        if (first && !listed) return false;
        first = false;
        if (!recursive || !listed) continue;
        std::vector<std::wstring> subs = SubDirs(dir);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(dir + *it + L"\\");
    }
    return true;
}

bool MakeDir(std::wstring_view path) {
    if (HasNul(path)) return false;
    const std::wstring dir = DirPath(path);
    for (size_t p = dir.find(L'\\'); p != std::wstring::npos; p = dir.find(L'\\', p + 1)) {
        std::wstring prefix = dir.substr(0, p);
        if (IsValidDir(prefix)) continue;
        if (prefix.empty() || !CreateDirectoryW(prefix.c_str(), nullptr)) return false;
    }
    return true;
}

std::wstring IniEntry(std::wstring_view file, std::wstring_view section, std::wstring_view key) {
    if (HasNul(section) || HasNul(key)) RaiseError(qelErrBadParam);
    std::string f, s, k;
    if (!file.empty() && (!ToProfileText(file, f) || !IsValidFile(file))) RaiseError(qelErrFileNotFound);
    // No profile holds such an entry.
    if (!ToProfileText(section, s) || !ToProfileText(key, k)) RaiseError(qelErrEntryNotExistant);
    char buf[256];
    const DWORD n = file.empty() ? GetProfileStringA(s.c_str(), k.c_str(), kMarker, buf, sizeof buf)
                                 : GetPrivateProfileStringA(s.c_str(), k.c_str(), kMarker, buf, sizeof buf, f.c_str());
    std::string value(buf, std::min<DWORD>(n, sizeof buf - 1));
    if (value == kMarker) RaiseError(qelErrEntryNotExistant);
    return FromAnsi(value);
}

void SetIniEntry(std::wstring_view file, std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    if (HasNul(file) || HasNul(section) || HasNul(key) || HasNul(value)) RaiseError(qelErrBadParam);
    std::string f, s, k, v;
    if (!ToProfileText(section, s) || !ToProfileText(key, k) || !ToProfileText(value, v)) RaiseError(qelErrBadParam);
    // No path is that long: a write that cannot succeed, which raises nothing.
    if (!ToProfileText(file, f)) return;
    if (file.empty()) {
        WriteProfileStringA(s.c_str(), k.c_str(), v.c_str());
    } else {
        WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), f.c_str());
    }
}

}  // namespace k10::util
