// The library's error numbers, the message table lookup and the one raising procedure.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "com/classinfo.h"
#include "com/error.h"
#include "com/variant.h"

namespace k10::frame {

using com::Error;
using com::Variant;

constexpr HRESULT QelErr(uint32_t offset) { return static_cast<HRESULT>(0x80040400u + offset); }

// The library's error numbers: name and offset from QelErr(0), in the order of the published
// QelErrors enumeration, which is built from this list (frame/error_enums.cpp).
#define K10_QEL_ERRORS(X)         \
    X(qelError, 0)                \
    X(qelErrAwaitTerm, 0)         \
    X(qelErrBadParam, 1)          \
    X(qelErrBadPropValue, 2)      \
    X(qelErrUnexpected, 3)        \
    X(qelErrItemNotExistant, 4)   \
    X(qelErrItemAlreadyExists, 5) \
    X(qelErrBadCharInTerm, 6)     \
    X(qelErrBadBrackets, 7)       \
    X(qelErrBadValueDashes, 8)    \
    X(qelErrExtractTerm, 9)       \
    X(qelErrBadCallContext, 10)   \
    X(qelErrNotInitDone, 11)      \
    X(qelErrFileNotFound, 12)     \
    X(qelErrEntryNotExistant, 13) \
    X(qelErrBadCall, 14)          \
    X(qelErrReadOnly, 15)         \
    X(qelErrOpenFile, 16)         \
    X(qelErrCdlCancel, 17)        \
    X(qelErrCallRefused, 18)      \
    X(qelErrIndexOutOfRange, 19)

#define K10_QEL_ERROR_CONSTANT(name, offset) inline constexpr HRESULT name = QelErr(offset);
K10_QEL_ERRORS(K10_QEL_ERROR_CONSTANT)
#undef K10_QEL_ERROR_CONSTANT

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

}  // namespace k10::frame
