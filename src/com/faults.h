// Allocation fault points. Compiled in only with K10_FAULT_INJECTION (the test build of the
// library): there a thread armed with a number makes that allocation of its call fail. Without
// it the macros are the allocation alone.
#pragma once

#ifdef K10_FAULT_INJECTION

namespace k10::com::faults {
// Arms the calling thread: the nth allocation point reached from now on (n from 1) fails; with
// sticky, every one from the nth on.
void Arm(long n, bool sticky = false);
// Disarms the calling thread and returns the number of allocation points it reached.
long Disarm();
// Counts one allocation point (site: "file:line"); true when it is to fail.
bool FailHere(const char* site);
// The site of the nth allocation point of the last armed call, nullptr when it had none.
const char* LastFailedSite();
}  // namespace k10::com::faults

#define K10_FAULT_SITE_TEXT(line) #line
#define K10_FAULT_SITE(line) __FILE__ ":" K10_FAULT_SITE_TEXT(line)

// The allocation expr, or fail (its failure answer, or a throw expression) at a forced fault.
#define K10_FALLIBLE(fail, expr) (::k10::com::faults::FailHere(K10_FAULT_SITE(__LINE__)) ? (fail) : (expr))
// A point where the allocation that follows throws std::bad_alloc at a forced fault.
#define K10_ALLOCATION_POINT()                                                              \
    do {                                                                                    \
        if (::k10::com::faults::FailHere(K10_FAULT_SITE(__LINE__))) throw std::bad_alloc(); \
    } while (0)

#else

#define K10_FALLIBLE(fail, expr) (expr)
#define K10_ALLOCATION_POINT() \
    do {                       \
    } while (0)

#endif
