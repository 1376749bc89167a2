#include "forms/rounding.h"
#include <cmath>

namespace k10::forms {

int32_t FloorInteger(double v) {
    // floor(v) or the whole number above it, by the mode; 32 bits, which x87 code reads back
    // from memory without a stall
    const long n = std::lrint(v);
    return static_cast<int32_t>(static_cast<double>(n) > v ? n - 1 : n);
}

}  // namespace k10::forms
