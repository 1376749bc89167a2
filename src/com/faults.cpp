// The per-thread fault counter of the test build (see faults.h); empty in the shipped library.
#include "com/faults.h"
#include <cstdio>

#ifdef K10_FAULT_INJECTION

namespace k10::com::faults {

namespace {
struct Counter {
    long failAt = 0;  // 0: disarmed
    long reached = 0;
    bool sticky = false;
};
thread_local Counter t;
thread_local char lastSite[300] = "";
}  // namespace

void Arm(long n, bool sticky) {
    t = Counter{n, 0, sticky};
    lastSite[0] = 0;
}

long Disarm() {
    long reached = t.reached;
    t = Counter{};
    return reached;
}

bool FailHere(const char* file, unsigned line) {
    if (t.failAt <= 0) return false;
    ++t.reached;
    const bool fail = t.sticky ? t.reached >= t.failAt : t.reached == t.failAt;
    if (t.reached == t.failAt) std::snprintf(lastSite, sizeof lastSite, "%s:%u", file, line);
    return fail;
}

const char* LastFailedSite() { return lastSite; }

}  // namespace k10::com::faults

#endif
