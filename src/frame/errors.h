// The library's error numbers, the message table lookup and the one raising procedure.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "com/classinfo.h"
#include "com/error.h"
#include "com/variant.h"

namespace k10 {

using com::Error;
using com::Variant;

constexpr HRESULT QelErr(uint32_t offset) { return static_cast<HRESULT>(0x80040400u + offset); }

inline constexpr HRESULT qelError = QelErr(0);
inline constexpr HRESULT qelErrAwaitTerm = QelErr(0);
inline constexpr HRESULT qelErrBadParam = QelErr(1);
inline constexpr HRESULT qelErrBadPropValue = QelErr(2);
inline constexpr HRESULT qelErrUnexpected = QelErr(3);
inline constexpr HRESULT qelErrItemNotExistant = QelErr(4);
inline constexpr HRESULT qelErrItemAlreadyExists = QelErr(5);
inline constexpr HRESULT qelErrBadCharInTerm = QelErr(6);
inline constexpr HRESULT qelErrBadBrackets = QelErr(7);
inline constexpr HRESULT qelErrBadValueDashes = QelErr(8);
inline constexpr HRESULT qelErrExtractTerm = QelErr(9);
inline constexpr HRESULT qelErrBadCallContext = QelErr(10);
inline constexpr HRESULT qelErrNotInitDone = QelErr(11);
inline constexpr HRESULT qelErrFileNotFound = QelErr(12);
inline constexpr HRESULT qelErrEntryNotExistant = QelErr(13);
inline constexpr HRESULT qelErrBadCall = QelErr(14);
inline constexpr HRESULT qelErrReadOnly = QelErr(15);
inline constexpr HRESULT qelErrOpenFile = QelErr(16);
inline constexpr HRESULT qelErrCdlCancel = QelErr(17);
inline constexpr HRESULT qelErrCallRefused = QelErr(18);
inline constexpr HRESULT qelErrIndexOutOfRange = QelErr(19);

// Runtime error numbers as they cross the boundary (0x800A0000 + n).
constexpr HRESULT RuntimeErrorNumber(int n) { return static_cast<HRESULT>(0x800A0000u + static_cast<uint32_t>(n)); }
// The runtime error n behind an HRESULT of that form, else 0.
int RuntimeErrorOf(HRESULT hr);

// The message-table text for a library error number, or the fallback
// "Description for err #<n> not found". Never fails.
std::wstring GetErrDescription(int32_t number);

// Raises a library error. Source "Korvel10" plus "." and the source text when one is given
// and converts to a string.
[[noreturn]] void RaiseError(HRESULT number);
[[noreturn]] void RaiseError(HRESULT number, const VARIANT& source);
[[noreturn]] void RaiseError(HRESULT number, std::wstring_view className);
[[noreturn]] void RaiseError(HRESULT number, const com::ClassInfo& cls);

// Raises runtime error n with its standard description in the UI language.
[[noreturn]] void RaiseRuntime(int n);

// The standard description of runtime error n in the UI language ("" if unknown).
std::wstring RuntimeDescription(int n);

}  // namespace k10
