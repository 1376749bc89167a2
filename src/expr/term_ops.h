// The operations of terms: one table of their token texts, priorities, kinds and arithmetic,
// from which the tokenizer, the parser, both evaluators and the text writer take them. The
// priorities and the modes of Transform as plain numbers.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace k10::expr {

enum Prio : int32_t { prAmount, prDash, prDot, prRaise, prFnc, prVariable };

enum TransMode : int32_t { tmOpToPrio, tmOpToChar, tmCharToOp, tmCharToPrio, tmCharToCChar };

// X(operation, token text, priority, kind, arithmetic in expr::arith), in the order of the
// operations' published numbers. Kinds: Group (|term|, one operand), Binary, Function (one
// operand), Operand (a number or a variable), Bracket (a token, never a node).
#define K10_TERM_OPERATIONS(X)                     \
    X(opAmount, L"|", prAmount, Group, Absolute)   \
    X(opAdd, L"+", prDash, Binary, Add)            \
    X(opSub, L"-", prDash, Binary, Subtract)       \
    X(opMulti, L"*", prDot, Binary, Multiply)      \
    X(opDivi, L"/", prDot, Binary, Divide)         \
    X(opRaise, L"^", prRaise, Binary, Power)       \
    X(opSqr, L"SQR", prFnc, Function, Root)        \
    X(opExp, L"EXP", prFnc, Function, Exponential) \
    X(opLog, L"LOG", prFnc, Function, Logarithm)   \
    X(opSin, L"SIN", prFnc, Function, Sine)        \
    X(opCos, L"COS", prFnc, Function, Cosine)      \
    X(opTan, L"TAN", prFnc, Function, Tangent)     \
    X(opAtn, L"ATN", prFnc, Function, ArcTangent)  \
    X(opGetVar, L"", prVariable, Operand, None)    \
    X(opNumber, L"", prVariable, Operand, None)    \
    X(opParC, L")", prVariable, Bracket, None)     \
    X(opParO, L"(", prVariable, Bracket, None)

// The arithmetic of each operation at a use site: with K10_BINARY_CASE(op, fn) and
// K10_UNARY_CASE(op, fn) defined there, K10_TERM_OPERATIONS(K10_OPERATION_CASE) expands the one
// for each operation of two operands and the other for each of one.
#define K10_OPERATION_CASE(op, text, prio, kind, fn) K10_OPERATION_CASE_##kind(op, fn)
#define K10_OPERATION_CASE_Group(op, fn) K10_UNARY_CASE(op, fn)
#define K10_OPERATION_CASE_Binary(op, fn) K10_BINARY_CASE(op, fn)
#define K10_OPERATION_CASE_Function(op, fn) K10_UNARY_CASE(op, fn)
#define K10_OPERATION_CASE_Operand(op, fn)
#define K10_OPERATION_CASE_Bracket(op, fn)

enum Op : int32_t {
#define K10_OPERATION_NAME(op, text, prio, kind, fn) op,
    K10_TERM_OPERATIONS(K10_OPERATION_NAME)
#undef K10_OPERATION_NAME
};

enum class OpKind : uint8_t { Group, Binary, Function, Operand, Bracket };

struct OpInfo {
    std::wstring_view text;  // empty for a number or a variable
    Prio prio;
    OpKind kind;
};

inline constexpr OpInfo kOperations[] = {
#define K10_OPERATION_INFO(op, text, prio, kind, fn) {text, prio, OpKind::kind},
    K10_TERM_OPERATIONS(K10_OPERATION_INFO)
#undef K10_OPERATION_INFO
};

inline constexpr int32_t kOperationCount = static_cast<int32_t>(std::size(kOperations));

constexpr bool IsOperation(int32_t op) { return op >= 0 && op < kOperationCount; }
constexpr bool IsBinary(int32_t op) { return IsOperation(op) && kOperations[op].kind == OpKind::Binary; }
// A group or a function: an operation of one operand.
constexpr bool IsUnary(int32_t op) {
    return IsOperation(op) && (kOperations[op].kind == OpKind::Group || kOperations[op].kind == OpKind::Function);
}

// The binary operation whose token is the character c, or -1.
inline constexpr auto kBinaryOfChar = [] {
    std::array<int8_t, 128> a{};
    a.fill(-1);
    for (int32_t op = 0; op < kOperationCount; ++op)
        if (kOperations[op].kind == OpKind::Binary) a[static_cast<size_t>(kOperations[op].text[0])] = static_cast<int8_t>(op);
    return a;
}();

}  // namespace k10::expr
