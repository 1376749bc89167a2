// The library icon.
#pragma once
#include <ocidl.h>
#include "com/autotype.h"
#include "com/ptr.h"
#include "com/classinfo.h"

namespace k10::about {

// A QelIcons value as a member parameter.
enum class QelIcon : int32_t {};

}  // namespace k10::about

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::about::QelIcon> = L"QelIcons";

namespace k10::about {

// Icon resource Number + 1 as a picture; the overflow of Number + 1 raises runtime error 6.
com::Ptr<IPictureDisp> LoadQelIcon(int32_t number);

const com::EnumInfo& QelIconsEnum();

}  // namespace k10::about
