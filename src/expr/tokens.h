// The term alphabet: recognition of the token at the start of a text, operations' texts and priorities.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace k10::expr {

struct Token {
    size_t len;             // characters of the token, groups with their brackets or dashes
    int32_t op;             // QelMathOperation
    int32_t prio;           // QelMathPriority
    bool hasValue = false;  // a number whose value the recognition already has
    double value = 0;
};

// The token at the start of src. Raises qelErrBadBrackets, qelErrBadValueDashes or
// qelErrBadParam (Source Korvel10.Expression) when src starts with no token.
Token Recognize(std::wstring_view src);

// Priority of an operation; -1 for a value that is no operation.
int32_t PriorityOf(int32_t op);
// Token text of an operation, empty for a variable, a number or no operation.
std::wstring_view TextOf(int32_t op);

}  // namespace k10::expr
