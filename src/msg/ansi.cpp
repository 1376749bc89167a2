/*
 * Converts UTF-16 text to the system's ANSI code page and back, each way with one API call to
 * measure and one to fill a buffer of that size.
 */
#include "msg/ansi.h"
#include <windows.h>

namespace k10::msg {

std::string ToAnsi(std::wstring_view text) {
    // The API rejects a length of zero, so empty text is answered before the call.
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // A failed measurement gives n = 0 and thus an empty result, not an error.
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring AnsiRoundTrip(std::wstring_view text) {
    std::string bytes = ToAnsi(text);
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

}  // namespace k10::msg
