// Whole numbers from doubles without switching the floating-point control word: x87 code
// switches it twice for every floor() and every conversion of a double to an integer.
#pragma once
#include <cstdint>

namespace k10::forms {

// The greatest whole number not above v, for v within the range of a 32-bit integer, the same in
// every rounding mode. Out of line, so that v arrives rounded to a double.
int32_t FloorInteger(double v);

}  // namespace k10::forms
