// Text through the system's ANSI code page.
#pragma once
#include <string>
#include <string_view>

namespace k10::msg {

// text converted to the ANSI code page and back: characters the code page cannot represent
// arrive replaced.
std::wstring AnsiRoundTrip(std::wstring_view text);
// text as bytes of the ANSI code page.
std::string ToAnsi(std::wstring_view text);

}  // namespace k10::msg
