// Text and bytes in the OEM code page, the ANSI code page and UTF-16; string suffixes; tags.
#pragma once
#include <string>
#include <string_view>
#include "com/autotype.h"
#include "com/classinfo.h"
#include "com/variant.h"

namespace k10::util {

enum StringType : int32_t { qelSTAscii = 0, qelSTAnsi = 1, qelSTUnicode = 2 };

}  // namespace k10::util

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::util::StringType> = L"QelStringType";

namespace k10::util {

// An array of bytes 1..n; the unallocated byte array for the empty string.
com::Variant StringToByteArray(std::wstring_view s, StringType type);
// The bytes from index 1 to the upper bound as text; bytes may be any array of numbers.
std::wstring ByteArrayToString(const VARIANT& bytes, StringType type);
std::wstring FinalizeString(std::wstring_view source, std::wstring_view finalString);
// The next tag of the thread's own counter ("0", "1", ...).
std::wstring NewTag();

const com::EnumInfo& QelStringTypeEnum();

}  // namespace k10::util
