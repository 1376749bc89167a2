// The end of every test program. A program passes only when it prints kSuiteEndLine and then
// exits with status 0 (tests/support/run-suite checks both): a crash, an early exit or a kill
// ends it without the line, and under this platform a crashed program may still exit with 0.
//
// K10_SUITE_END_FAULT makes a program fail on purpose instead of ending, to check that rule:
//   exit0     leave with status 0 before the line (as a stack overflow can here)
//   crash     write through a null pointer
//   overflow  recurse until the stack is gone
//   late      print the line, then leave with status 3
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace k10::test {

inline constexpr char kSuiteEndLine[] = "k10: the suite ran to its end";

namespace suite_end_detail {
inline int Deeper(volatile int* p) {
    if (*p < 0) return 0;
    volatile int frame[256];
    frame[0] = *p + 1;
    return Deeper(frame) + frame[1];
}
}  // namespace suite_end_detail

// Call as the last statement of main: `return k10::test::SuiteEnd(rc);`
inline int SuiteEnd(int rc) {
    const char* fault = std::getenv("K10_SUITE_END_FAULT");
    if (fault && *fault) {
        std::fflush(stdout);
        if (!std::strcmp(fault, "exit0")) ExitProcess(0);
        if (!std::strcmp(fault, "crash")) *static_cast<volatile int*>(nullptr) = 1;
        if (!std::strcmp(fault, "overflow")) {
            volatile int seed = 1;
            return suite_end_detail::Deeper(&seed);
        }
        if (!std::strcmp(fault, "late")) {
            std::printf("%s\n", kSuiteEndLine);
            std::fflush(stdout);
            ExitProcess(3);
        }
    }
    if (rc == 0) std::printf("%s\n", kSuiteEndLine);
    std::fflush(stdout);
    return rc;
}

}  // namespace k10::test
