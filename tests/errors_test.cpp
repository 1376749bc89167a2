#include <gtest/gtest.h>
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;

TEST(Errors, DescriptionFallbackForUnknownNumbers) {
    for (int32_t n : {5, INT32_MAX, INT32_MIN, static_cast<int32_t>(qelErrAwaitTerm)}) {
        EXPECT_EQ(GetErrDescription(n), L"Description for err #" + std::to_wstring(n) + L" not found");
    }
}
