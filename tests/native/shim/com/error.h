// The one exception of the library, for the native build: the error's number and source.
#pragma once
#include <windows.h>
#include <string>

namespace k10::com {

struct Error {
    HRESULT number;
    std::wstring source;
};

}  // namespace k10::com
