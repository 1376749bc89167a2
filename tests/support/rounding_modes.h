// The four rounding modes a caller may set, and a scope that sets one for a test.
#pragma once
#include <cfenv>

namespace k10::test {

struct RoundingMode {
    int mode;
    const char* name;
};

inline constexpr RoundingMode kRoundingModes[] = {{FE_TONEAREST, "to nearest"}, {FE_DOWNWARD, "downward"}, {FE_UPWARD, "upward"},
    {FE_TOWARDZERO, "toward zero"}};

// Sets the mode for the scope's life; rounding to nearest again at its end.
class CallerRounding {
public:
    explicit CallerRounding(int mode) { std::fesetround(mode); }
    ~CallerRounding() { std::fesetround(FE_TONEAREST); }
    CallerRounding(const CallerRounding&) = delete;
    CallerRounding& operator=(const CallerRounding&) = delete;
};

}  // namespace k10::test
