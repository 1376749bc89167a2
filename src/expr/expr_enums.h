// The published enumerations of the expression engine.
#pragma once
#include "com/autotype.h"
#include "com/classinfo.h"

namespace k10::expr {

enum Op : int32_t {
    opAmount,
    opAdd,
    opSub,
    opMulti,
    opDivi,
    opRaise,
    opSqr,
    opExp,
    opLog,
    opSin,
    opCos,
    opTan,
    opAtn,
    opGetVar,
    opNumber,
    opParC,
    opParO,
};

enum Prio : int32_t { prAmount, prDash, prDot, prRaise, prFnc, prVariable };

enum TransMode : int32_t { tmOpToPrio, tmOpToChar, tmCharToOp, tmCharToPrio, tmCharToCChar };

const com::EnumInfo& QelMathOperationEnum();
const com::EnumInfo& QelMathPriorityEnum();
const com::EnumInfo& QelMathTransModeEnum();

}  // namespace k10::expr

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::expr::TransMode> = L"QelMathTransMode";
