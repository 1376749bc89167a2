// The quick reading of a number token: digits with at most one decimal separator, read without
// the platform's conversion where the result is certain to be the conversion's own. Platform-free.
#pragma once
#include <string_view>

namespace k10::expr {

// A text of digits and at most one separator (at least one digit), whose significant digits
// form an integer m below 2^53 and whose scale is at most 22 powers of ten: true, with out the
// double that the platform's conversion gives, which is not always the correctly rounded one:
// m divided by 10^10 as often as the scale allows, then by the rest of the scale (an integer
// value is exact). False for every other text, which the caller reads by the platform's
// conversion.
bool ReadPlainNumber(std::wstring_view text, wchar_t separator, double& out);

}  // namespace k10::expr
