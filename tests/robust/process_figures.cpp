/*
 * Takes a snapshot of the resources that the calling process holds, by walking the handle values,
 * filling the GDI table and enumerating windows. Now runs the four counts one after another and
 * Describe turns the result into one line of text. The figures are not taken at a single instant,
 * so other threads at work in between can make them disagree. They serve best as a pair, one taken
 * before and one after the work being measured.
 */
#include "robust/process_figures.h"
#include <psapi.h>
#include <cstdio>
#include <vector>

namespace k10::robust {

namespace {

constexpr long kGdiProbe = 65536;

BOOL CALLBACK CountChild(HWND, LPARAM p) {
    ++*reinterpret_cast<long*>(p);
    return TRUE;
}

// EnumWindows passes the top-level windows of other processes too, hence the check of the process
// id. EnumChildWindows goes down through all descendants by itself, so CountChild needs no
// recursion.
BOOL CALLBACK CountTop(HWND h, LPARAM p) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) {
        ++*reinterpret_cast<long*>(p);
        EnumChildWindows(h, CountChild, p);
    }
    return TRUE;
}

}  // namespace

long long PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) return 0;
    return static_cast<long long>(pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage);
}

long OpenHandles() {
    long n = 0;
    // Handle values are multiples of 4; past the last one in use, a long run of free values.
    for (ULONG_PTR v = 4, gap = 0; gap < 16384; v += 4) {
        DWORD flags = 0;
        // A value in use sets the gap back to 0, so holes in the table don't end the count early.
        // Only 16384 free values in a row do, a span of 65536 in handle values.
        if (GetHandleInformation(reinterpret_cast<HANDLE>(v), &flags)) ++n, gap = 0;
        else ++gap;
    }
    return n;
}

long GdiObjectsInUse() {
    std::vector<HGDIOBJ> made;
    made.reserve(kGdiProbe);
    while (static_cast<long>(made.size()) < kGdiProbe) {
        HRGN r = CreateRectRgn(0, 0, 1, 1);
        // The first failure means that no place is left. If 65000 regions could be made, 536
        // places count as in use.
        if (!r) break;
        made.push_back(r);
    }
    const long freePlaces = static_cast<long>(made.size());
    // Until these are deleted, the process can hardly create any GDI object.
    for (HGDIOBJ h : made) DeleteObject(h);
    return kGdiProbe - freePlaces;
}

long OwnWindows() {
    long n = 0;
    EnumWindows(CountTop, reinterpret_cast<LPARAM>(&n));
    // EnumWindows leaves out message-only windows, so they are walked here as children of
    // HWND_MESSAGE, each one found being the start of the next search.
    for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == GetCurrentProcessId()) {
            ++n;
            EnumChildWindows(h, CountChild, reinterpret_cast<LPARAM>(&n));
        }
    }
    return n;
}

ProcessFigures ProcessFigures::Now() {
    ProcessFigures f;
    f.gdiObjects = GdiObjectsInUse();  // first: the memory its probe leaves to the heaps is in both counts
    f.handles = OpenHandles();
    f.windows = OwnWindows();
    f.privateBytes = PrivateBytes();
    return f;
}

std::string Describe(const ProcessFigures& f) {
    char buf[160];
    snprintf(buf, sizeof buf, "%.1f MB private, %ld handles, %ld GDI objects, %ld windows",
        static_cast<double>(f.privateBytes) / (1024.0 * 1024.0), f.handles, f.gdiObjects, f.windows);
    return buf;
}

}  // namespace k10::robust
