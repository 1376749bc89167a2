// Whole numbers from doubles without switching the floating-point control word: x87 code
// switches it twice for every floor() and every conversion of a double to an integer.
#pragma once
#include <cmath>
#include <cstdint>

namespace k10::forms {

// The greatest whole number not above v, for v within the range of a 32-bit integer, the same in
// every rounding mode: the nearest whole number in the current mode is floor(v) or the one above
// it. v reaches lrint as a double, and x87 code reads it back as that double after the call.
inline int32_t FloorInteger(double v) {
    const long n = std::lrint(v);  // 32 bits, which x87 code reads back from memory without a stall
    return static_cast<int32_t>(static_cast<double>(n) > v ? n - 1 : n);
}

}  // namespace k10::forms
