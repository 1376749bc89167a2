// The published enumerations of the expression engine.
#pragma once
#include "com/autotype.h"
#include "com/classinfo.h"
#include "expr/term_ops.h"

namespace k10::expr {

const com::EnumInfo& QelMathOperationEnum();
const com::EnumInfo& QelMathPriorityEnum();
const com::EnumInfo& QelMathTransModeEnum();

}  // namespace k10::expr

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::expr::TransMode> = L"QelMathTransMode";
