// The window-system calls of the input subsystem, replaceable per thread (tests make them fail).
#pragma once
#include <windows.h>

namespace k10::input {

struct InputPlatform {
    SHORT(WINAPI* getKeyState)(int virtualKey) = ::GetKeyState;
    BOOL(WINAPI* systemParametersInfo)(UINT action, UINT param, PVOID data, UINT flags) = ::SystemParametersInfoW;
    BOOL(WINAPI* getCursorPos)(POINT* pos) = ::GetCursorPos;
    BOOL(WINAPI* setCursorPos)(int x, int y) = ::SetCursorPos;
    BOOL(WINAPI* messageBeep)(UINT type) = ::MessageBeep;
};

// The calling thread's calls: the system's own until a caller replaces one.
InputPlatform& Platform();

}  // namespace k10::input
