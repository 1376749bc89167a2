/*
 * Converts text to and from the system's ANSI code page in two ways. ToAnsi and FromAnsi convert
 * whole strings, whose length may change; the Bytes variants keep one output element per input
 * element, so positions stay aligned.
 */
#include "frame/ansi.h"
#include <windows.h>

namespace k10::frame {

namespace {
bool SingleByte(UINT cp) {
    CPINFO info{};
    return GetCPInfo(cp, &info) && info.MaxCharSize == 1;
}
}  // namespace

std::string ToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only measures; a failure leaves the result empty.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring FromAnsi(std::string_view bytes) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::wstring AnsiRoundTrip(std::wstring_view text) { return FromAnsi(ToAnsi(text)); }

std::vector<char> ToAnsiBytes(std::wstring_view s) {
    std::vector<char> out(s.size());
    const int n = static_cast<int>(s.size());
    // Whole-string conversion is used only when characters take one byte and the count matches;
    // otherwise each unit is converted alone.
    if (SingleByte(CP_ACP) && WideCharToMultiByte(CP_ACP, 0, s.data(), n, out.data(), n, nullptr, nullptr) == n) return out;
    for (size_t i = 0; i < s.size(); ++i) {
        char buf[8];
        int got = WideCharToMultiByte(CP_ACP, 0, &s[i], 1, buf, sizeof buf, nullptr, nullptr);
        // Only the first byte is kept, so a double-byte character loses its second.
        out[i] = got > 0 ? buf[0] : '?';
    }
    return out;
}

std::wstring FromAnsiBytes(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t n = bytes.size();
    std::wstring out(n, L'\0');
    const int len = static_cast<int>(n);
    if (SingleByte(CP_ACP) && MultiByteToWideChar(CP_ACP, 0, p, len, out.data(), len) == len) return out;
    for (size_t i = 0; i < n; ++i) {
        wchar_t w = L'?';
        // A lead byte has no meaning alone, so two bytes of one character become two separate
        // results.
        if (MultiByteToWideChar(CP_ACP, 0, p + i, 1, &w, 1) != 1) w = L'?';
        out[i] = w;
    }
    return out;
}

}  // namespace k10::frame
