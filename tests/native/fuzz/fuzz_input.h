// How the fuzz targets read their input: bytes as characters (each byte one character, 0 to
// 255), and the first bytes of a list input as its format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include "cases/list_rows.h"
#include "native_support.h"

namespace k10::test {

inline std::wstring Chars(const uint8_t* data, size_t size) { return std::wstring(data, data + size); }

// A list input: a byte choosing the delimiter (a high one: the character 0), a byte choosing the
// quote pair, then the rest.
inline Format FormatOf(const uint8_t*& data, size_t& size) {
    Format f;
    const uint8_t d = size > 0 ? data[0] : 0, q = size > 1 ? data[1] : 0;
    const size_t used = size < 2 ? size : 2;
    data += used;
    size -= used;
    f.d = d >= 0xF0 ? std::wstring(1, L'\0') : kFuzzDelimiters[d % std::size(kFuzzDelimiters)];
    f.qb = kFuzzQuotes[q % std::size(kFuzzQuotes)][0];
    f.qe = kFuzzQuotes[q % std::size(kFuzzQuotes)][1];
    KeepApart(f);
    return f;
}

[[noreturn]] inline void Fault(const char* what, const std::wstring& text) {
    std::fprintf(stderr, "fault: %s\n  input: %s\n", what, Shown(text).c_str());
    std::abort();
}

}  // namespace k10::test
