// String resources of the library file in the UI language.
#pragma once
#include <windows.h>
#include <string>

namespace k10::com {

// The string resource id in the language the platform picks; "" when there is none.
std::wstring LoadResString(UINT id);

}  // namespace k10::com
