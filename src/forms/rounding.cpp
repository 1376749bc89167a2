#include "forms/rounding.h"
#include <cmath>

namespace k10::forms {

int64_t FloorInteger(double v) {
    const int64_t n = std::llrint(v);  // floor(v) or the whole number above it, by the mode
    return static_cast<double>(n) > v ? n - 1 : n;
}

}  // namespace k10::forms
