// Text through the system's ANSI code page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace k10::frame {

// text as bytes of the ANSI code page (characters it cannot represent arrive replaced).
std::string ToAnsi(std::wstring_view text);
// bytes of the ANSI code page as text.
std::wstring FromAnsi(std::string_view bytes);
// text converted to the ANSI code page and back: characters the code page cannot represent
// arrive replaced.
std::wstring AnsiRoundTrip(std::wstring_view text);

// Each code unit as its first byte in the ANSI code page (the code page's default character
// where it has none): one byte per code unit.
std::vector<char> ToAnsiBytes(std::wstring_view text);
// Each byte by itself as one character of the ANSI code page ('?' where it is none).
std::wstring FromAnsiBytes(std::string_view bytes);

}  // namespace k10::frame
