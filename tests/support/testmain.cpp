// Test programs run in a single-threaded apartment, as script hosts do.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    // ctest passes a suite on this line only: a crash ends the process without it, and under
    // this platform a crashed program may still exit with status 0.
    if (rc == 0) std::printf("k10: the suite ran to its end\n");
    return rc;
}
