// The term parser as it was first written: every node's term is split at its root token, found by
// scanning the node's tokens once per priority, and every group is scanned again for each use.
// Quadratic, but the plainest reading of the grammar; the tree suite compares the library's
// linear parser with it. Builds a plain tree of its own and raises the same errors (by number and
// source) in the same order: left before right, a node before its operands.
#pragma once
#include <windows.h>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/numtext.h"
#include "expr/term.h"
#include "frame/errors.h"

namespace k10::test::reference {

using namespace k10::expr;
using k10::frame::RaiseError;
using k10::frame::RaiseRuntime;

// A node refers to its operands by index, with -1 for none; operations with one operand use left
// only. The defaults make an untouched node the number 0, which is how empty terms and empty
// operands get their value.
struct Node {
    int32_t op = opNumber;
    double number = 0;
    wchar_t letter = 0;
    int32_t left = -1, right = -1;
};

struct Tree {
    std::vector<Node> nodes;  // nodes[0] is the root
};

[[noreturn]] inline void Fail(HRESULT number) { RaiseError(number, Expression::Class()); }

// The conversion's verdict on a number text: no number, a number, or one beyond the double range
// (the library's reader of number texts).
using Conversion = expr::Reading;
inline Conversion Convert(std::wstring_view text, double& out) { return expr::ReadNumber(text, out); }

// The first token of a text: its length in characters, operation code and priority. A number with
// hasValue false is known to be a number but is converted only when its node is built.
struct Token {
    size_t len;
    int32_t op, prio;
    bool hasValue = false;
    double value = 0;
};

inline bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Expects s to start with the dash. The group ends at the next dash outside brackets, so "|(|x|)|"
// is one group of 7 characters, while "|x|y|" ends after 3. A closing bracket without its opening
// one fails at once.
inline Token ValueDashGroup(std::wstring_view s) {
    int depth = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            if (--depth == -1) Fail(frame::qelErrBadBrackets);
        } else if (c == L'|' && depth == 0) {
            return {i + 1, opAmount, prAmount};
        }
    }
    // No closing dash was found: "|(x|" still has an open bracket and reports the brackets, "|x"
    // reports the dashes.
    Fail(depth > 0 ? frame::qelErrBadBrackets : frame::qelErrBadValueDashes);
}

// Only brackets are counted here, dashes are passed over. The length includes both brackets:
// "(a)(b)" gives 3.
inline Token BracketGroup(std::wstring_view s) {
    int depth = 1;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == L'(') ++depth;
        else if (s[i] == L')' && --depth == 0) return {i + 1, opParO, prVariable};
    }
    Fail(frame::qelErrBadParam);
}

// The longest prefix of digits, commas and points that the conversion accepts; one beyond the
// double range is a number too, whose node fails with runtime error 6.
inline Token Number(std::wstring_view s) {
    size_t run = 0;
    bool separators = false;
    while (run < s.size() && (IsDigit(s[run]) || s[run] == L',' || s[run] == L'.')) {
        separators |= !IsDigit(s[run]);
        ++run;
    }
    // Up to 300 plain digits are always within the double range, so the whole run is the token
    // without asking the conversion.
    if (run > 0 && !separators && run <= 300) {
        // Fifteen digits stay below 2^53 and convert exactly through the integer. Longer runs
        // leave the value to Build, which uses the library's conversion for correct rounding.
        if (run > 15) return {run, opNumber, prVariable};
        int64_t v = 0;
        for (size_t i = 0; i < run; ++i) v = v * 10 + (s[i] - L'0');
        return {run, opNumber, prVariable, true, static_cast<double>(v)};
    }
    // Gives up one character at the end until the conversion accepts the rest; what was given up
    // starts the next token.
    for (size_t n = run; n > 0; --n) {
        double d;
        Conversion c = Convert(s.substr(0, n), d);
        if (c == Conversion::Number) return {n, opNumber, prVariable, true, d};
        if (c == Conversion::Overflow) return {n, opNumber, prVariable, true, HUGE_VAL};
    }
    Fail(frame::qelErrBadParam);
}

// Reads only the token at the start of s. A bracket group is one token with the code opParO,
// whatever it holds, and a closing bracket on its own is a token too, which Build rejects.
inline Token Recognize(std::wstring_view s) {
    static constexpr const wchar_t* kFunctions[] = {L"SQR", L"EXP", L"LOG", L"SIN", L"COS", L"TAN", L"ATN"};
    auto upper = [](wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    if (s.empty()) Fail(frame::qelErrBadParam);
    switch (s[0]) {
    case L'|': return ValueDashGroup(s);
    case L'+': return {1, opAdd, prDash};
    case L'-': return {1, opSub, prDash};
    case L'*': return {1, opMulti, prDot};
    case L'/': return {1, opDivi, prDot};
    case L'^': return {1, opRaise, prRaise};
    default: break;
    }
    // Function names come before single letters, otherwise "sinx" would read as s, i, n and x. A
    // text shorter than three characters cannot be a function: "co" starts with the variable c.
    if (s.size() >= 3) {
        wchar_t up[3] = {upper(s[0]), upper(s[1]), upper(s[2])};
        // The index is added to opSqr, so the order of kFunctions must follow the operation codes.
        for (size_t i = 0; i < std::size(kFunctions); ++i)
            if (std::wstring_view(up, 3) == kFunctions[i]) return {3, opSqr + static_cast<int32_t>(i), prFnc};
    }
    if (s[0] == L')') return {1, opParC, prVariable};
    if (s[0] == L'(') return BracketGroup(s);
    if ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z')) return {1, opGetVar, prVariable};
    return Number(s);
}

// Works off a stack of tasks instead of recursing, so deep nesting does not use up the call stack.
// Since the last task pushed runs first, the order of the pushes in Build decides which error is
// raised first.
class Parser {
public:
    static Tree Run(std::wstring_view term) {
        Parser p;
        p.tree_.nodes.emplace_back();
        p.todo_.push_back({Task::Text, 0, 1, std::wstring(term), {}});
        while (!p.todo_.empty()) {
            // Taken off the stack before it is handled, because the handlers push new tasks and
            // may move the vector's storage.
            Task t = std::move(p.todo_.back());
            p.todo_.pop_back();
            switch (t.kind) {
            case Task::Text: p.FromText(t, std::move(t.text)); break;
            case Task::Tokens: p.FromTokens(t, std::move(t.span)); break;
            // Runs after the tasks of both operands; until then the node keeps the code opNumber.
            case Task::Finish: p.tree_.nodes[t.node].op = t.op; break;
            case Task::MissingOperand: RaiseRuntime(9);
            }
        }
        return std::move(p.tree_);
    }

private:
    // Positions refer to the text of Tokenized, which can be longer than the source because of
    // inserted multiplication signs.
    struct Tok {
        size_t pos, len;
        int32_t op, prio;
        bool hasValue;
        double value;
    };
    struct Tokenized {
        std::wstring text;
        std::vector<Tok> toks;
    };
    // A half-open range of tokens, first to last, and the matching range of characters, begin to
    // end. The shared pointer keeps the text alive for the tasks that still refer to it.
    struct Span {
        std::shared_ptr<const Tokenized> src;
        size_t first = 0, last = 0, begin = 0, end = 0;
        std::wstring_view text() const { return std::wstring_view(src->text).substr(begin, end - begin); }
    };
    struct Task {
        enum Kind { Text, Tokens, Finish, MissingOperand } kind;
        int32_t node;
        int32_t depth;
        std::wstring text;
        Span span;
        int32_t op = opNumber;
    };

    // The reference holds only until the next NewNode, which may move the nodes. Build therefore
    // stores a new index in a local before it writes it to the parent.
    Node& node(int32_t i) { return tree_.nodes[static_cast<size_t>(i)]; }
    int32_t NewNode() {
        tree_.nodes.emplace_back();
        return static_cast<int32_t>(tree_.nodes.size() - 1);
    }

    // Strips outer spaces and any bracket pair that encloses the whole text, again and again: "(
    // (x) )" becomes "x". "(a)+(b)" stays, as its first group is 3 of 7 characters. An unclosed
    // first bracket raises qelErrBadParam here, before Tokenize could report it differently.
    static void Prepare(std::wstring& s) {
        for (;;) {
            size_t b = s.find_first_not_of(L' ');
            if (b == std::wstring::npos) {
                s.clear();
                return;
            }
            size_t e = s.find_last_not_of(L' ');
            if (b > 0 || e + 1 < s.size()) s = s.substr(b, e + 1 - b);
            if (s[0] != L'(' || Recognize(s).len != s.size()) return;
            s = s.substr(1, s.size() - 2);
        }
    }

    static std::shared_ptr<const Tokenized> Tokenize(const std::wstring& s) {
        auto out = std::make_shared<Tokenized>();
        const std::wstring_view sv(s);
        // A single character passes its own error on: "#" raises qelErrBadParam, whereas "#x"
        // raises qelErrBadPropValue and "x#" raises qelErrBadCall.
        if (s.size() == 1) {
            Token k = Recognize(sv);
            out->toks.push_back({0, k.len, k.op, k.prio, k.hasValue, k.value});
            out->text = s;
            return out;
        }
        Token t;
        try {
            t = Recognize(sv);
        } catch (const com::Error&) {
            Fail(frame::qelErrBadPropValue);
        }
        size_t pos = 0;
        for (;;) {
            out->toks.push_back({out->text.size(), t.len, t.op, t.prio, t.hasValue, t.value});
            out->text.append(sv.substr(pos, t.len));
            size_t next = pos + t.len;
            if (next >= s.size()) break;
            Token u;
            try {
                u = Recognize(sv.substr(next));
            } catch (const com::Error&) {
                Fail(frame::qelErrBadCall);
            }
            // Inserts the multiplication sign that was left out: "2x" becomes "2*x" and "x(x)"
            // becomes "x*(x)". None goes between two numbers, after a bracket group or before a
            // closing bracket, so "(x)(y)" stays without an operator and fails in Build.
            if (t.prio == prVariable && (u.prio == prVariable || u.prio == prFnc) && !(t.op == opNumber && u.op == opNumber) &&
                t.op != opParO && u.op != opParC) {
                out->toks.push_back({out->text.size(), 1, opMulti, prDot, false, 0});
                out->text += L'*';
            }
            pos = next;
            t = u;
        }
        return out;
    }

    void FromText(const Task& t, std::wstring s) {
        Prepare(s);
        // The node keeps its default, the number 0, so "()" has the value 0.
        if (s.empty()) return;
        auto src = Tokenize(s);
        Build(t, Span{src, 0, src->toks.size(), 0, src->text.size()});
    }

    void FromTokens(const Task& t, Span sp) {
        // An operator at the start other than a sign has no tokens to its left, and the operand
        // stays 0: "*x" is read as 0*x.
        if (sp.first == sp.last) return;
        const Tok& first = sp.src->toks[sp.first];
        // A lone group goes back through FromText, which removes its brackets and tokenizes the
        // inside.
        if (first.op == opParO && sp.first + 1 == sp.last) {
            FromText(t, std::wstring(sp.text()));
            return;
        }
        Build(t, sp);
    }

    void Build(const Task& t, const Span& sp) {
        const std::vector<Tok>& toks = sp.src->toks;
        size_t k = sp.last;
        // The root is the rightmost token of the lowest priority number present. In "1+2*x" that
        // is the plus; in "1-2-3" it is the second minus, which gives (1-2)-3. Powers group from
        // the left likewise.
        for (int32_t p = prAmount; p <= prVariable && k == sp.last; ++p)
            for (size_t i = sp.last; i-- > sp.first;)
                if (toks[i].prio == p) {
                    k = i;
                    break;
                }
        if (k == sp.last) Fail(frame::qelErrExtractTerm);
        const Tok& r = toks[k];
        const bool hasNext = k + 1 < sp.last;
        const int32_t self = t.node;

        if (r.prio == prVariable) {
            // A letter as root must be the whole span. In "(x)y" no operator joins the two, so the
            // letter has text before it and the term fails.
            if (r.op == opGetVar && sp.end - sp.begin > 1) Fail(frame::qelErrExtractTerm);
            if (r.op == opParC || r.op == opParO) Fail(frame::qelErrExtractTerm);
            if (r.op == opNumber) {
                double d = r.value;
                // Converts the digit runs that Number left without a value. Values beyond the
                // double range arrive as infinity and fail below.
                if (!r.hasValue && Convert(std::wstring_view(sp.src->text).substr(r.pos, r.len), d) == Conversion::Refused)
                    RaiseRuntime(13);
                if (!std::isfinite(d)) RaiseRuntime(6);
                node(self).number = d;
            }
            if (r.op == opGetVar) node(self).letter = sp.text()[0];
            node(self).op = r.op;
            return;
        }

        const int32_t left = NewNode();
        node(self).left = left;
        const int32_t below = t.depth + 1;
        // Pushed first so that it runs last: the right operand is pushed next and the left one on
        // top, hence left, right, then this node's operation.
        todo_.push_back({Task::Finish, self, 0, {}, {}, r.op});
        auto cut = [&](size_t first, size_t last) {
            size_t begin = first < last ? toks[first].pos : r.pos;
            size_t end = first < last ? toks[last - 1].pos + toks[last - 1].len : r.pos;
            return Span{sp.src, first, last, begin, end};
        };
        switch (r.prio) {
        case prAmount:
            todo_.push_back({Task::Text, left, below, std::wstring(sp.src->text.substr(r.pos + 1, r.len - 2)), {}});
            break;
        case prFnc:
            // Raised at once, as a function has no left operand whose error would have to come
            // first.
            if (!hasNext) RaiseRuntime(9);
            // The operand is the single token that follows; a whole bracket group counts as one.
            todo_.push_back({Task::Tokens, left, below, {}, cut(k + 1, k + 2)});
            break;
        default: {
            const int32_t right = NewNode();
            node(self).right = right;
            if (hasNext) todo_.push_back({Task::Tokens, right, below, {}, cut(k + 1, sp.last)});
            else todo_.push_back({Task::MissingOperand, -1, 0, {}, {}});
            // A leading sign is an operation on 0: "-x" becomes 0-x.
            if (r.prio == prDash && k == sp.first) todo_.push_back({Task::Text, left, below, L"0", {}});
            else todo_.push_back({Task::Tokens, left, below, {}, cut(sp.first, k)});
            break;
        }
        }
    }

    Tree tree_;
    std::vector<Task> todo_;
};

inline Tree Parse(std::wstring_view term) { return Parser::Run(term); }

}  // namespace k10::test::reference
