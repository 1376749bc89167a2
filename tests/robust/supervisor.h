// The parent side of the matrix: runs the children (at most `jobs` at once), enforces the time
// limit of each call, starts a child again after a crash, a hang or a leak, and adds up what
// they report.
#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "robust/type_walk.h"

namespace k10::robust {

struct Figures {
    std::mutex mu;
    long children = 0, calls = 0, ok = 0, clean = 0, known = 0, skipped = 0;
    std::vector<std::wstring> crashes, hangs, unclean, unreached, live;
    std::map<std::wstring, double> memberSeconds;          // the time of all calls of a member
    std::vector<std::pair<double, std::wstring>> slowest;  // the few slowest calls
    void timed(double seconds, const std::wstring& call);
};

struct SupervisorOptions {
    std::wstring dll;
    int jobs = 4;
    std::chrono::seconds callLimit{20};
    int casesPerChild = 40;
    std::vector<std::wstring> classes;  // empty: every class
};

// Runs every case of every class in children of this program (started with --child).
void RunMatrix(const TypeWalk& walk, const SupervisorOptions& options, Figures& f);

}  // namespace k10::robust
