// Token recognition at a position of a text, operations' texts and priorities.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>
#include <windows.h>

namespace k10::expr {

struct Token {
    size_t len = 0;         // characters of the token, groups with their brackets or dashes
    int32_t op = 0;         // QelMathOperation
    int32_t prio = 0;       // QelMathPriority
    bool hasValue = false;  // a number whose value the recognition already has
    double value = 0;       // that value; infinity for a number beyond the range of a double
    HRESULT fail = S_OK;    // no token: the error its recognition raises
};

// The tables of a TermScanner; a caller that scans many texts may keep one set for all of them.
struct ScanTables {
    // At a "(": its ")" (-1: none). At a "|": the next "|" at the same bracket depth (-1: none).
    std::vector<int32_t> partner;
    // At a "|": the first ")" after it that closes a bracket opened before it (-1: none).
    std::vector<int32_t> drop;
    // Bracket depth before each position (with a "|" in the text only).
    std::vector<int32_t> depth;
    // Working lists of the construction: the open brackets, and the nearest "|" and ")" per depth.
    std::vector<int32_t> open, nextDash, nextDrop;
};

// A text with where each of its groups ends, found in one pass, so that recognizing a group at
// any position costs no scan of the group.
class TermScanner {
public:
    // The tables go into tables when given (their previous content is dropped), else into the
    // scanner's own.
    explicit TermScanner(std::wstring_view text, ScanTables* tables = nullptr);
    TermScanner(const TermScanner&) = delete;
    TermScanner& operator=(const TermScanner&) = delete;
    // The token at pos of the part of the text that ends at end: what recognition gives for
    // text.substr(pos, end - pos). On failure, fail holds qelErrBadBrackets, qelErrBadValueDashes
    // or qelErrBadParam.
    Token At(size_t pos, size_t end) const;
    std::wstring_view text() const { return text_; }

private:
    Token ValueDashGroup(size_t pos, size_t end) const;
    Token BracketGroup(size_t pos, size_t end) const;
    Token Number(size_t pos, size_t end) const;

    std::wstring_view text_;
    ScanTables own_;
    ScanTables& t_;
    mutable wchar_t decimal_ = 0;  // the locale's decimal separator, once a number needs it
};

// The token at the start of src. Raises qelErrBadBrackets, qelErrBadValueDashes or qelErrBadParam
// (Source Korvel10.Expression) when src starts with no token.
Token Recognize(std::wstring_view src);

// Priority of an operation; -1 for a value that is no operation.
int32_t PriorityOf(int32_t op);
// Token text of an operation, empty for a variable, a number or no operation.
std::wstring_view TextOf(int32_t op);

}  // namespace k10::expr
