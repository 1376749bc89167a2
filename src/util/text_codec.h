// Text as the bytes of a StringType and back, on plain bytes: OEM and ANSI one byte a code unit
// (what a code page cannot represent arrives replaced), Unicode two bytes a code unit, low first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "util/strings.h"

namespace k10::util {

// The number of bytes text takes in type.
size_t EncodedLength(std::wstring_view text, StringType type);
// Writes the EncodedLength(text, type) bytes of text to out. qelErrBadCall for an unknown type
// (nothing written) unless text is empty.
void EncodeText(std::wstring_view text, StringType type, uint8_t* out);
std::vector<uint8_t> EncodeText(std::wstring_view text, StringType type);
// n bytes as text in type (an odd last byte of Unicode is no character). qelErrBadCall for an
// unknown type unless n is 0.
std::wstring DecodeText(const uint8_t* bytes, size_t n, StringType type);

}  // namespace k10::util
