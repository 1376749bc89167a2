/*
 * Passes a buffer length of 0, so LoadStringW yields a pointer into the resource; its n characters
 * are copied without relying on a terminator.
 */
#include "com/resstrings.h"
#include "com/server.h"

namespace k10::com {

std::wstring LoadResString(UINT id) {
    const wchar_t* text = nullptr;
    int n = LoadStringW(ThisModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return {};
    return std::wstring(text, static_cast<size_t>(n));
}

}  // namespace k10::com
