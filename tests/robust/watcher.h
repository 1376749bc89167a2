// Closes every visible top-level window of this process while it runs: members that show a
// window or a dialog (modal ones included) get it closed instead of waiting for a user.
#pragma once
#include <windows.h>
#include <atomic>
#include <thread>

namespace k10::robust {

// Under Wine on a display without a window manager, showing a window that a manager would
// handle waits two seconds for it. Makes the windows of this program, and of its children
// started afterwards (same file name), ones that no manager handles, so that they appear at once
// and the closer meets them without that wait. Call before starting children.
void ShowWindowsWithoutManager();

class WindowCloser {
public:
    WindowCloser();
    ~WindowCloser();
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;
    long closed() const { return closed_.load(); }

private:
    void run();
    std::atomic<bool> stop_{false};
    std::atomic<long> closed_{0};
    std::thread thread_;
};

}  // namespace k10::robust
