// Texts of the library in the messages of the suites.
#pragma once
#include <string>
#include <string_view>

namespace k10::test {

// A wide text as a narrow one, character by character (the suites' texts are ASCII).
inline std::string Narrow(std::wstring_view s) { return std::string(s.begin(), s.end()); }
// A C string that may be missing: "?" for none.
inline std::string Narrow(const wchar_t* s) { return s ? Narrow(std::wstring_view(s)) : std::string("?"); }

}  // namespace k10::test
