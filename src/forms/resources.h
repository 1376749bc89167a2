// Resources of the library file: strings in the UI language, icons as pictures.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <string>
#include "com/ptr.h"

namespace k10::forms {

// The string resource id in the language the platform picks; "" when there is none.
std::wstring LoadResString(UINT id);
// The icon resource id as a picture object (picture type icon). Raises the loading error.
com::Ptr<IPictureDisp> LoadResIcon(int32_t id);

}  // namespace k10::forms
