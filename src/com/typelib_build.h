// Writes the type library described by TheLibrary() to a file.
#pragma once
#include <windows.h>

namespace k10::com {

HRESULT BuildTypeLib(const wchar_t* path);

}  // namespace k10::com
