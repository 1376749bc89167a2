// The list text the util benchmarks measure: about len characters of words of 1 to 15 letters,
// separated by single spaces, the same text in every run.
#pragma once
#include <cstdint>
#include <string>

namespace bench {

inline std::wstring MakeWordText(size_t len) {
    std::wstring t;
    t.reserve(len + 16);
    uint32_t x = 12345;
    while (t.size() < len) {
        x = x * 1103515245u + 12345u;
        size_t n = 1 + (x >> 16) % 15;
        for (size_t i = 0; i < n; ++i) t += static_cast<wchar_t>(L'a' + (x >> (i % 16)) % 26);
        t += L' ';
    }
    t.pop_back();
    return t;
}

}  // namespace bench
