#include "expr/tokens.h"
#include <iterator>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/numtext.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

constexpr const wchar_t* kFunctions[] = {L"SQR", L"EXP", L"LOG", L"SIN", L"COS", L"TAN", L"ATN"};

[[noreturn]] void Fail(HRESULT number) { RaiseError(number, Expression::Class()); }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNumberChar(wchar_t c) { return IsDigit(c) || c == L',' || c == L'.'; }
wchar_t Upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

Token ValueDashGroup(std::wstring_view s) {
    int depth = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            if (--depth == -1) Fail(qelErrBadBrackets);
        } else if (c == L'|' && depth == 0) {
            return {i + 1, opAmount, prAmount};
        }
    }
    Fail(depth > 0 ? qelErrBadBrackets : qelErrBadValueDashes);
}

Token BracketGroup(std::wstring_view s) {
    int depth = 1;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == L'(') ++depth;
        else if (s[i] == L')' && --depth == 0) return {i + 1, opParO, prVariable};
    }
    Fail(qelErrBadParam);
}

// The longest prefix of digits, commas and points that the conversion accepts.
Token Number(std::wstring_view s) {
    size_t run = 0;
    bool separators = false;
    while (run < s.size() && IsNumberChar(s[run])) {
        separators |= !IsDigit(s[run]);
        ++run;
    }
    // Up to 300 plain digits are always a valid double; up to 15 are exact integers.
    if (run > 0 && !separators && run <= 300) {
        if (run > 15) return {run, opNumber, prVariable};
        int64_t v = 0;
        for (size_t i = 0; i < run; ++i) v = v * 10 + (s[i] - L'0');
        return {run, opNumber, prVariable, true, static_cast<double>(v)};
    }
    double d;
    for (size_t n = run; n > 0; --n)
        if (TextToNumber(s.substr(0, n), d)) return {n, opNumber, prVariable, true, d};
    Fail(qelErrBadParam);
}

}  // namespace

Token Recognize(std::wstring_view s) {
    if (s.empty()) Fail(qelErrBadParam);
    switch (s[0]) {
    case L'|': return ValueDashGroup(s);
    case L'+': return {1, opAdd, prDash};
    case L'-': return {1, opSub, prDash};
    case L'*': return {1, opMulti, prDot};
    case L'/': return {1, opDivi, prDot};
    case L'^': return {1, opRaise, prRaise};
    default: break;
    }
    if (s.size() >= 3) {
        wchar_t up[3] = {Upper(s[0]), Upper(s[1]), Upper(s[2])};
        for (size_t i = 0; i < std::size(kFunctions); ++i)
            if (std::wstring_view(up, 3) == kFunctions[i]) return {3, opSqr + static_cast<int32_t>(i), prFnc};
    }
    if (s[0] == L')') return {1, opParC, prVariable};
    if (s[0] == L'(') return BracketGroup(s);
    if (IsLetter(s[0])) return {1, opGetVar, prVariable};
    return Number(s);
}

int32_t PriorityOf(int32_t op) {
    if (op == opAmount) return prAmount;
    if (op == opAdd || op == opSub) return prDash;
    if (op == opMulti || op == opDivi) return prDot;
    if (op == opRaise) return prRaise;
    if (op >= opSqr && op <= opAtn) return prFnc;
    if (op >= opGetVar && op <= opParO) return prVariable;
    return -1;
}

std::wstring_view TextOf(int32_t op) {
    static constexpr const wchar_t* kText[] = {L"|", L"+", L"-", L"*", L"/", L"^", L"SQR", L"EXP", L"LOG", L"SIN", L"COS", L"TAN",
        L"ATN", L"", L"", L")", L"("};
    return (op >= 0 && op <= opParO) ? kText[op] : L"";
}

}  // namespace k10::expr
