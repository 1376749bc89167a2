// The library's error numbers, the message table lookup and the one raising procedure.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "com/classinfo.h"
#include "com/error.h"
#include "com/variant.h"
#include "frame/error_numbers.h"

namespace k10::frame {

using com::Error;
using com::Variant;

// The message-table text for a library error number, or the fallback
// "Description for err #<n> not found". Never fails.
std::wstring GetErrDescription(int32_t number);

// Raises a library error. Source "Korvel10" plus "." and the source text when one is given
// and converts to a string.
[[noreturn]] void RaiseError(HRESULT number);
[[noreturn]] void RaiseError(HRESULT number, const VARIANT& source);
[[noreturn]] void RaiseError(HRESULT number, std::wstring_view className);
[[noreturn]] void RaiseError(HRESULT number, const com::ClassInfo& cls);

// The standard description of runtime error n in the UI language ("" if unknown).
std::wstring RuntimeDescription(int n);

}  // namespace k10::frame
