// The operations and priorities of terms and the modes of Transform, as plain numbers.
#pragma once
#include <cstdint>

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

}  // namespace k10::expr
