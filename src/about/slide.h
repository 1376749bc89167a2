// The sliding of the about box's rows, in exact twips.
#pragma once
#include <cstdint>
#include <climits>

namespace k10::about {

inline constexpr int32_t kMaxStep = 350;  // twips per tick

// (panelWidth - rowWidth) / 2 rounded half to even: the Left of a centred row.
constexpr int32_t CenteredLeft(int32_t panelWidth, int32_t rowWidth) {
    const int64_t n = static_cast<int64_t>(panelWidth) - rowWidth;
    int64_t q = n >= 0 ? n / 2 : -((-n + 1) / 2);  // floor(n / 2)
    if ((n & 1) != 0 && (q & 1) != 0) ++q;         // a tie goes to the even neighbour
    return static_cast<int32_t>(q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : q);
}

// The row's next Left: at most kMaxStep closer to target; exactly target when that is nearer.
constexpr int32_t StepTowards(int32_t left, int32_t target) {
    const int64_t d = static_cast<int64_t>(target) - left;
    if (d > kMaxStep) return left + kMaxStep;
    if (d < -kMaxStep) return left - kMaxStep;
    return target;
}

}  // namespace k10::about
