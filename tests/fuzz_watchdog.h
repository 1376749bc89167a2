// Ends a fuzz suite that hangs on one case: the case is printed and the process ends with a
// failure status. A limit per case, far above what any case needs; no time is asserted.
#pragma once
#include <windows.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace k10::test {

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // The case about to run (shown if it hangs).
    void begin(const std::string& shown) {
        std::lock_guard<std::mutex> l(m_);
        current_ = shown;
        ++progress_;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> l(m_);
        uint64_t seen = progress_;
        while (!done_) {
            if (cv_.wait_for(l, limit_, [&] { return done_; })) return;
            if (progress_ == seen) {
                std::fprintf(stderr, "fuzz: no answer within %lld s to the case %s\n", static_cast<long long>(limit_.count()),
                    current_.c_str());
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
            seen = progress_;
        }
    }

    std::chrono::seconds limit_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    uint64_t progress_ = 0;
    std::string current_;
    std::thread thread_;
};

}  // namespace k10::test
