// Resources of the library file: icons as pictures (strings: com/resstrings.h).
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <cstdint>
#include "com/ptr.h"

namespace k10::forms {

// The icon resource id as a picture object (picture type icon). Raises the loading error.
com::Ptr<IPictureDisp> LoadResIcon(int32_t id);

}  // namespace k10::forms
