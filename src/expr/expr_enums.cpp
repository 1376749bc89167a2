/*
 * Describes the term language's operations, priorities and transform modes to COM clients as three
 * named enumerations. Each function owns one table, which joins an enumeration's name and GUID to
 * its entries of name, value and help text, and hands out a reference to it. The tables share no
 * state and may be asked for in any order. Values come from the engine's own constants, but the
 * figures quoted in the help texts are plain words, so a changed constant needs its text changed
 * by hand.
 */
#include "expr/expr_enums.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

// The table is a local static: built once, at the first call, even if threads race for it, and
// then kept, so callers may hold the reference. The two bracket entries are there for Transform's
// tokens; as a node's operation they would end in the evaluator's qelErrUnexpected.
const com::EnumInfo& QelMathOperationEnum() {
    static const com::EnumInfo e{L"QelMathOperation", guids::kEnumQelMathOperation,
        {
            {L"qelMOAmount", opAmount, L"A value-dash group |term|: the absolute value of the inner term"},
            {L"qelMOAdd", opAdd, L"\"+\": addition, or unary plus at the start of a term"},
            {L"qelMOSub", opSub, L"\"-\": subtraction, or unary minus at the start of a term"},
            {L"qelMOMulti", opMulti, L"\"*\": multiplication (also inserted for implicit products such as 2x)"},
            {L"qelMODivi", opDivi, L"\"/\": division; by zero raises runtime error 11"},
            {L"qelMORaise", opRaise, L"\"^\": power, grouping from the left (2^3^2 is 64)"},
            {L"qelMOSqr", opSqr, L"SQR: square root; of a negative number raises runtime error 5"},
            {L"qelMOExp", opExp, L"EXP: e raised to the argument"},
            {L"qelMOLog", opLog, L"LOG: natural logarithm; of zero or a negative number raises runtime error 5"},
            {L"qelMOSin", opSin, L"SIN: sine of an angle in radians"},
            {L"qelMOCos", opCos, L"COS: cosine of an angle in radians"},
            {L"qelMOTan", opTan, L"TAN: tangent of an angle in radians"},
            {L"qelMOAtn", opAtn, L"ATN: arc tangent, in radians"},
            {L"qelMOGetVar", opGetVar, L"A one-letter variable, read from the expression's variable set"},
            {L"qelMONumber", opNumber, L"A number, read in the user's locale; also a new or cleared node"},
            {L"qelMOParC", opParC, L"\")\": a closing bracket (a token only, never a node)"},
            {L"qelMOParO", opParO, L"A bracket group (term) as a token"},
        },
        L"The operation of a term node (Expression) or of a token (Transform)"};
    return e;
}

// Eight names cover six values, because qelMPLowest and qelMPHighest repeat the two ends of the
// scale; a value of 0 or 5 therefore has no single name. In 3+1*2 the + has priority 1 and the *
// priority 2, so the product is taken first and the result is 5.
const com::EnumInfo& QelMathPriorityEnum() {
    static const com::EnumInfo e{L"QelMathPriority", guids::kEnumQelMathPriority,
        {
            {L"qelMPLowest", prAmount, L"The lowest priority (0), applied last; the same as qelMPAmount"},
            {L"qelMPAmount", prAmount, L"Priority 0 of a value-dash group |term|"},
            {L"qelMPDash", prDash, L"Priority 1 of + and -"},
            {L"qelMPDot", prDot, L"Priority 2 of * and /"},
            {L"qelMPRaise", prRaise, L"Priority 3 of ^"},
            {L"qelMPFnc", prFnc, L"Priority 4 of the seven functions SQR, EXP, LOG, SIN, COS, TAN and ATN"},
            {L"qelMPVariable", prVariable, L"Priority 5 of variables, numbers and brackets"},
            {L"qelMPHighest", prVariable, L"The highest priority (5), applied first; the same as qelMPVariable"},
        },
        L"Binding priority of an operation; the lowest is applied last"};
    return e;
}

// The mode decides how Source is read: the first two take an operation number, the other three a
// text. The name given here has to stay equal to the one that kEnumName holds for TransMode in the
// header.
const com::EnumInfo& QelMathTransModeEnum() {
    static const com::EnumInfo e{L"QelMathTransMode", guids::kEnumQelMathTransMode,
        {
            {L"qelMTOpToPrio", tmOpToPrio, L"Source: an operation (a 32-bit integer); returns its priority"},
            {L"qelMTOpToChar", tmOpToChar,
                L"Source: an operation (a 32-bit integer); returns its token text, such as \"^\" or \"SIN\""},
            {L"qelMTCharToOp", tmCharToOp, L"Source: a text; returns the operation of the token it starts with"},
            {L"qelMTCharToPrio", tmCharToPrio, L"Source: a text; returns the priority of the token it starts with"},
            {L"qelMTCharToCChar", tmCharToCChar,
                L"Source: a text; returns the token it starts with, such as a whole bracket group"},
        },
        L"The modes of Expression.Transform, the term language's character classifier"};
    return e;
}

}  // namespace k10::expr
