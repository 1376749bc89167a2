// What a process holds now: private memory, kernel handles, GDI objects and windows. This
// platform answers GetProcessHandleCount and GetGuiResources with 0 and leaves PrivateUsage
// empty, so the counts are taken by other means (see the functions).
#pragma once
#include <windows.h>
#include <string>

namespace k10::robust {

struct ProcessFigures {
    long long privateBytes = 0;
    long handles = 0, gdiObjects = 0, windows = 0;
    static ProcessFigures Now();
};

std::string Describe(const ProcessFigures& f);

// Private committed memory: PrivateUsage, or the commit charge where that is empty.
long long PrivateBytes();
// Kernel handles: the handle values that the handle table answers for.
long OpenHandles();
// GDI objects in use: the free places of the GDI handle table counted by filling it (up to
// 65536), subtracted from 65536; only a difference of two counts means something.
long GdiObjectsInUse();
// Windows of this process: top-level, their descendants and message-only windows.
long OwnWindows();

}  // namespace k10::robust
