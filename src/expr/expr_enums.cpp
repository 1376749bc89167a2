#include "expr/expr_enums.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::EnumInfo& QelMathOperationEnum() {
    static const com::EnumInfo e{L"QelMathOperation", guids::kEnumQelMathOperation,
        {{L"qelMOAmount", opAmount}, {L"qelMOAdd", opAdd}, {L"qelMOSub", opSub}, {L"qelMOMulti", opMulti}, {L"qelMODivi", opDivi},
            {L"qelMORaise", opRaise}, {L"qelMOSqr", opSqr}, {L"qelMOExp", opExp}, {L"qelMOLog", opLog}, {L"qelMOSin", opSin},
            {L"qelMOCos", opCos}, {L"qelMOTan", opTan}, {L"qelMOAtn", opAtn}, {L"qelMOGetVar", opGetVar},
            {L"qelMONumber", opNumber}, {L"qelMOParC", opParC}, {L"qelMOParO", opParO}},
        L"Operation of a term node or token"};
    return e;
}

const com::EnumInfo& QelMathPriorityEnum() {
    static const com::EnumInfo e{L"QelMathPriority", guids::kEnumQelMathPriority,
        {{L"qelMPLowest", prAmount}, {L"qelMPAmount", prAmount}, {L"qelMPDash", prDash}, {L"qelMPDot", prDot},
            {L"qelMPRaise", prRaise}, {L"qelMPFnc", prFnc}, {L"qelMPVariable", prVariable}, {L"qelMPHighest", prVariable}},
        L"Binding priority of an operation; the lowest is applied last"};
    return e;
}

const com::EnumInfo& QelMathTransModeEnum() {
    static const com::EnumInfo e{L"QelMathTransMode", guids::kEnumQelMathTransMode,
        {{L"qelMTOpToPrio", tmOpToPrio}, {L"qelMTOpToChar", tmOpToChar}, {L"qelMTCharToOp", tmCharToOp},
            {L"qelMTCharToPrio", tmCharToPrio}, {L"qelMTCharToCChar", tmCharToCChar}},
        L"Modes of Expression.Transform"};
    return e;
}

}  // namespace k10::expr
