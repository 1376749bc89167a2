#include "robust/watcher.h"
#include <chrono>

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
        PostMessageW(h, WM_CLOSE, 0, 0);
        ++s->closed;
    }
    return TRUE;
}

}  // namespace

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
