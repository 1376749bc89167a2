// The library icon.
#pragma once
#include <ocidl.h>
#include "com/ptr.h"
#include "com/classinfo.h"

namespace k10::about {

// Icon resource Number + 1 as a picture; the overflow of Number + 1 raises runtime error 6.
com::Ptr<IPictureDisp> LoadQelIcon(int32_t number);

const com::EnumInfo& QelIconsEnum();

}  // namespace k10::about
