// The machine-wide state that members of the library may change (keyboard settings, the
// cursor position, the system's profile and files written beside it), saved when the guard is
// made and put back when it goes.
#pragma once
#include <windows.h>
#include <set>
#include <string>

namespace k10::robust {

class ScratchGuard {
public:
    ScratchGuard();
    ~ScratchGuard();
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;

private:
    int delay_ = 0;
    DWORD speed_ = 0;
    BOOL preference_ = FALSE;
    POINT cursor_{};
    std::wstring windows_;
    std::string profile_;
    bool hadProfile_ = false;
    std::set<std::wstring> files_;
};

// Names in a folder (not below it).
std::set<std::wstring> FolderEntries(const std::wstring& folder);

}  // namespace k10::robust
