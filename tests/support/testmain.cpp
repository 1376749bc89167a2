// Test programs run in a single-threaded apartment, as script hosts do.
#include <windows.h>
#include <gtest/gtest.h>

#include "support/suite_end.h"
#include "root/start.h"

int main(int argc, char** argv) {
    k10::root::Start();
    testing::InitGoogleTest(&argc, argv);
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
