// The error numbers and the raising procedures, for the native build: they throw com::Error.
#pragma once
#include <string_view>
#include "frame/error_numbers.h"
#include "com/error.h"

namespace k10::com {
// A class as its errors name it.
struct ClassInfo {
    const wchar_t* name;
};
}  // namespace k10::com

namespace k10::frame {

[[noreturn]] void RaiseError(HRESULT number);
[[noreturn]] void RaiseError(HRESULT number, const com::ClassInfo& cls);

}  // namespace k10::frame
