// Allocation fault points. Compiled in only with K10_FAULT_INJECTION (the test build of the
// library): there a thread armed with a number makes that allocation of its call fail. Without
// it the macros are the allocation alone.
#pragma once

#ifdef K10_FAULT_INJECTION

#include <new>
#include <source_location>

namespace k10::com::faults {
// Arms the calling thread: the nth allocation point reached from now on (n from 1) fails; with
// sticky, every one from the nth on.
void Arm(long n, bool sticky = false);
// Disarms the calling thread and returns the number of allocation points it reached.
long Disarm();
// Counts one allocation point (its place in the source); true when it is to fail.
bool FailHere(const char* file, unsigned line);
// Where the nth allocation point of the last armed call is ("file:line"), empty when it had none.
const char* LastFailedSite();
}  // namespace k10::com::faults

// The allocation expr, or fail (its failure answer, or a throw expression) at a forced fault.
#define K10_FALLIBLE(fail, expr) (::k10::com::faults::FailHere(__FILE__, __LINE__) ? (fail) : (expr))
// A point where the allocation that follows throws std::bad_alloc at a forced fault.
#define K10_ALLOCATION_POINT()                                                        \
    do {                                                                              \
        if (::k10::com::faults::FailHere(__FILE__, __LINE__)) throw std::bad_alloc(); \
    } while (0)
// For a helper whose callers are the allocation sites: a last parameter that takes the caller's
// place, and the point that counts there.
#define K10_FAULT_CALLER , const std::source_location& k10Caller = std::source_location::current()
#define K10_CALLER_ALLOCATION_POINT()                                                                      \
    do {                                                                                                   \
        if (::k10::com::faults::FailHere(k10Caller.file_name(), k10Caller.line())) throw std::bad_alloc(); \
    } while (0)

#else

#define K10_FALLIBLE(fail, expr) (expr)
#define K10_ALLOCATION_POINT() \
    do {                       \
    } while (0)
#define K10_FAULT_CALLER
#define K10_CALLER_ALLOCATION_POINT() \
    do {                              \
    } while (0)

#endif
