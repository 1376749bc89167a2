// What the native build raises where the library raises an automation error: the number and
// the source, thrown as one exception.
#pragma once
#include <windows.h>
#include <string>

namespace k10::native {

struct Raised {
    HRESULT number;
    std::wstring source;
};

}  // namespace k10::native
