// A case's text in failure messages, for the library's suites and the native build's.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace k10::test {

// A case's text for failure messages: printable ASCII as it is, everything else as \uXXXX,
// cut after 200 characters.
inline std::string Shown(std::wstring_view s) {
    std::string out;
    for (size_t i = 0; i < s.size() && i < 200; ++i) {
        wchar_t c = s[i];
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    if (s.size() > 200) out += "... (" + std::to_string(s.size()) + " characters)";
    return out;
}

}  // namespace k10::test
