#include "expr/tokens.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/numread.h"
#include "expr/numtext.h"
#include "expr/term_ops.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

// A run of number characters longer than this that the conversion refuses as a whole is read
// from its first kLongestTried characters down: no number text needs more (the longest that
// EString writes has 326), and trying every prefix of a long run would cost time growing with
// the square of its length.
constexpr size_t kLongestTried = 400;

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNumberChar(wchar_t c) { return IsDigit(c) || c == L',' || c == L'.'; }
wchar_t Upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

Token Failed(HRESULT number) {
    Token t;
    t.fail = number;
    return t;
}

}  // namespace

TermScanner::TermScanner(std::wstring_view text, ScanTables* tables) : text_(text), t_(tables ? *tables : own_) {
    const size_t n = text.size();
    bool brackets = false, dashes = false;
    for (wchar_t c : text) {
        brackets |= c == L'(';
        dashes |= c == L'|';
    }
    if (!brackets && !dashes) return;
    std::vector<int32_t>& partner = t_.partner;
    std::vector<int32_t>& open = t_.open;
    partner.assign(n, -1);
    open.clear();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == L'(') {
            open.push_back(static_cast<int32_t>(i));
        } else if (text[i] == L')' && !open.empty()) {
            partner[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
            open.pop_back();
        }
    }
    if (!dashes) return;
    std::vector<int32_t>& depth = t_.depth;
    depth.resize(n + 1);
    depth[0] = 0;
    int32_t low = 0, high = 0;
    for (size_t i = 0; i < n; ++i) {
        depth[i + 1] = depth[i] + (text[i] == L'(' ? 1 : text[i] == L')' ? -1 : 0);
        low = std::min(low, depth[i + 1]);
        high = std::max(high, depth[i + 1]);
    }
    // From the right: the nearest "|" at each depth and the nearest ")" that leaves each depth.
    auto level = [low](int32_t d) { return static_cast<size_t>(d - low + 1); };
    std::vector<int32_t>&nextDash = t_.nextDash, &nextDrop = t_.nextDrop;
    nextDash.assign(static_cast<size_t>(high - low + 2), -1);
    nextDrop.assign(nextDash.size(), -1);
    t_.drop.assign(n, -1);
    for (size_t i = n; i-- > 0;) {
        if (text[i] == L'|') {
            partner[i] = nextDash[level(depth[i])];
            t_.drop[i] = nextDrop[level(depth[i] - 1)];
            nextDash[level(depth[i])] = static_cast<int32_t>(i);
        } else if (text[i] == L')') {
            nextDrop[level(depth[i + 1])] = static_cast<int32_t>(i);
        }
    }
}

// A dash, a term and a dash: closed by the first dash outside brackets opened inside; a ")"
// without its "(" inside, or a "(" still open at the end, is a bracket error.
Token TermScanner::ValueDashGroup(size_t pos, size_t end) const {
    const int32_t close = t_.partner[pos], drop = t_.drop[pos];
    const bool closes = close >= 0 && static_cast<size_t>(close) < end;
    const bool drops = drop >= 0 && static_cast<size_t>(drop) < end;
    if (drops && (!closes || drop < close)) return Failed(qelErrBadBrackets);
    if (closes) return {static_cast<size_t>(close) - pos + 1, opAmount, prAmount};
    return Failed(t_.depth[end] > t_.depth[pos] ? qelErrBadBrackets : qelErrBadValueDashes);
}

Token TermScanner::BracketGroup(size_t pos, size_t end) const {
    const int32_t close = t_.partner[pos];
    if (close < 0 || static_cast<size_t>(close) >= end) return Failed(qelErrBadParam);
    return {static_cast<size_t>(close) - pos + 1, opParO, prVariable};
}

// The longest prefix of digits, commas and points that the conversion accepts; one beyond the
// range of a double counts, with the value infinity. No number has two decimal separators, so
// the prefixes tried end before the run's second one (which also keeps the scans of a long run
// of short numbers linear); of those longer than kLongestTried only the longest is tried.
Token TermScanner::Number(size_t pos, size_t end) const {
    const std::wstring_view s = text_.substr(pos, end - pos);
    size_t run = 0;
    while (run < s.size() && IsDigit(s[run])) ++run;
    if (run == s.size() || !IsNumberChar(s[run])) {
        if (run == 0) return Failed(qelErrBadParam);
        // Up to 300 plain digits are always a valid double; up to 15 are exact integers.
        if (run <= 15) {
            int64_t v = 0;
            for (size_t i = 0; i < run; ++i) v = v * 10 + (s[i] - L'0');
            return {run, opNumber, prVariable, true, static_cast<double>(v)};
        }
        double quick;
        if (ReadPlainNumber(s.substr(0, run), 0, quick)) return {run, opNumber, prVariable, true, quick};
        if (run <= 300) return {run, opNumber, prVariable};
    } else {
        // The run of number characters up to its second decimal separator: what lies beyond
        // is no part of this number.
        if (!decimal_) {
            const std::wstring& separator = DecimalSeparator();
            decimal_ = separator.size() == 1 ? separator[0] : L'\xFFFF';
        }
        size_t decimals = 0;
        while (run < s.size() && IsNumberChar(s[run]) && !(s[run] == decimal_ && ++decimals == 2)) ++run;
        // The whole run read quickly is the longest prefix that the conversion accepts.
        double quick;
        if (ReadPlainNumber(s.substr(0, run), decimal_, quick)) return {run, opNumber, prVariable, true, quick};
    }
    const size_t cut = run;
    PrefixReader reader(s.substr(0, cut));
    double d;
    for (size_t n = cut; n > 0; n = n == cut ? std::min(cut - 1, kLongestTried) : n - 1) {
        switch (reader.Read(n, d)) {
        case Reading::Number: return {n, opNumber, prVariable, true, d};
        case Reading::Overflow: return {n, opNumber, prVariable, true, HUGE_VAL};
        case Reading::Refused: break;
        }
    }
    return Failed(qelErrBadParam);
}

Token TermScanner::At(size_t pos, size_t end) const {
    if (pos >= end) return Failed(qelErrBadParam);
    const wchar_t c = text_[pos];
    if (c == L'|') return ValueDashGroup(pos, end);
    if (const auto u = static_cast<uint32_t>(c); u < kBinaryOfChar.size() && kBinaryOfChar[u] >= 0) {
        const int32_t op = kBinaryOfChar[u];
        return {1, op, kOperations[op].prio};
    }
    if (IsLetter(c)) {
        if (end - pos >= 3) {
            const wchar_t up[3] = {Upper(c), Upper(text_[pos + 1]), Upper(text_[pos + 2])};
            for (int32_t op = 0; op < kOperationCount; ++op)
                if (kOperations[op].kind == OpKind::Function && std::wstring_view(up, 3) == kOperations[op].text)
                    return {3, op, prFnc};
        }
        return {1, opGetVar, prVariable};
    }
    if (c == L')') return {1, opParC, prVariable};
    if (c == L'(') return BracketGroup(pos, end);
    return Number(pos, end);
}

Token Recognize(std::wstring_view src) {
    Token t = TermScanner(src).At(0, src.size());
    if (t.fail) RaiseError(t.fail, Expression::Class());
    return t;
}

int32_t PriorityOf(int32_t op) { return IsOperation(op) ? kOperations[op].prio : -1; }

std::wstring_view TextOf(int32_t op) { return IsOperation(op) ? kOperations[op].text : L""; }

}  // namespace k10::expr
