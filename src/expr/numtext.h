// Numbers in term text, read and written by the platform's conversion with the user's locale.
#pragma once
#include <string>
#include <string_view>

namespace k10::expr {

// The double that the string-to-double conversion makes of text; false when it refuses.
bool TextToNumber(std::wstring_view text, double& out);
// The standard double-to-text conversion (raises on failure).
std::wstring NumberToText(double d);

}  // namespace k10::expr
