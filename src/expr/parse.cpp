// EString let: the parse of a term into a tree of Expression nodes. Each node's term is split
// at its root token and the operands are parsed as terms of their own, left before right.
// The work runs on an explicit task list, so a term of any depth parses without recursion.
//
// An operand that is a run of its parent's tokens reuses them: a token's recognition reads no
// text beyond its own end but the character after a number, and an operand is cut at an
// operator, so the operand alone gives the same tokens; the parent's implicit multiplication
// already stands in that text, so walking it again would insert nothing. Only an operand that
// loses its brackets or is a group's inside is tokenized anew.
#include <memory>
#include <vector>
#include "expr/expression.h"
#include "expr/numtext.h"
#include "expr/tokens.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

struct Tok {
    size_t pos, len;
    int32_t op, prio;
    bool hasValue;
    double value;
};

// A prepared term and its tokens, shared by the operands cut from it.
struct Tokenized {
    std::wstring text;
    std::vector<Tok> toks;
};

// Tokens [first, last) of a tokenized term, covering its text [begin, end).
struct Span {
    std::shared_ptr<const Tokenized> src;
    size_t first = 0, last = 0, begin = 0, end = 0;
    std::wstring_view text() const { return std::wstring_view(src->text).substr(begin, end - begin); }
};

[[noreturn]] void Fail(HRESULT number) { RaiseError(number, Expression::Class()); }

}  // namespace

class Parser {
public:
    static void Run(Expression& root, std::wstring_view term);

private:
    struct Task {
        enum Kind { Text, Tokens, Finish, MissingOperand } kind;
        Expression* node;
        std::wstring text;  // Text: a term to prepare and tokenize
        Span span;          // Tokens: an operand cut from a tokenized term
        int32_t op = opNumber;
    };

    void FromText(Expression& node, std::wstring s);
    void FromTokens(Expression& node, Span sp);
    void Build(Expression& node, const Span& sp);
    static void Prepare(std::wstring& s);
    static std::shared_ptr<const Tokenized> Tokenize(std::wstring s);

    std::vector<Task> todo_;
};

void Parser::Run(Expression& root, std::wstring_view term) {
    Parser p;
    p.todo_.reserve(16);
    p.todo_.push_back({Task::Text, &root, std::wstring(term), {}});
    while (!p.todo_.empty()) {
        Task t = std::move(p.todo_.back());
        p.todo_.pop_back();
        switch (t.kind) {
        case Task::Text: p.FromText(*t.node, std::move(t.text)); break;
        case Task::Tokens: p.FromTokens(*t.node, std::move(t.span)); break;
        case Task::Finish: t.node->op_ = t.op; break;
        case Task::MissingOperand: RaiseRuntime(9);
        }
    }
}

// Strips spaces at both ends and brackets around the whole term.
void Parser::Prepare(std::wstring& s) {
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

// The walk of a prepared term: "*" inserted where two operands meet, and the tokens.
std::shared_ptr<const Tokenized> Parser::Tokenize(std::wstring s) {
    auto out = std::make_shared<Tokenized>();
    std::vector<Tok>& toks = out->toks;
    toks.reserve(s.size() < 64 ? s.size() : 64);
    const std::wstring_view sv(s);
    if (s.size() == 1) {
        Token k = Recognize(sv);
        toks.push_back({0, k.len, k.op, k.prio, k.hasValue, k.value});
        out->text = std::move(s);
        return out;
    }
    // Positions count the inserted "*"; the text is rebuilt only when there is one.
    size_t stars = 0;
    std::vector<size_t> starAt;
    auto add = [&](const Token& k, size_t at) { toks.push_back({at + stars, k.len, k.op, k.prio, k.hasValue, k.value}); };
    Token t;
    try {
        t = Recognize(sv);
    } catch (const Error&) {
        Fail(qelErrBadPropValue);
    }
    size_t pos = 0;
    for (;;) {
        add(t, pos);
        size_t next = pos + t.len;
        if (next >= s.size()) break;
        Token u;
        try {
            u = Recognize(sv.substr(next));
        } catch (const Error&) {
            Fail(qelErrBadCall);
        }
        if (t.prio == prVariable && (u.prio == prVariable || u.prio == prFnc) && !(t.op == opNumber && u.op == opNumber) &&
            t.op != opParO && u.op != opParC) {
            toks.push_back({next + stars, 1, opMulti, prDot, false, 0});
            starAt.push_back(next);
            ++stars;
        }
        if (next == s.size() - 1) {
            add(u, next);
            break;
        }
        pos = next;
        t = u;
    }
    if (starAt.empty()) {
        out->text = std::move(s);
    } else {
        out->text.reserve(s.size() + starAt.size());
        size_t from = 0;
        for (size_t at : starAt) {
            out->text.append(sv.substr(from, at - from));
            out->text += L'*';
            from = at;
        }
        out->text.append(sv.substr(from));
    }
    return out;
}

void Parser::FromText(Expression& node, std::wstring s) {
    node.Clear();
    Prepare(s);
    if (s.empty()) return;
    auto src = Tokenize(std::move(s));
    Span sp{src, 0, src->toks.size(), 0, src->text.size()};
    Build(node, sp);
}

void Parser::FromTokens(Expression& node, Span sp) {
    node.Clear();
    if (sp.first == sp.last) return;
    const Tok& first = sp.src->toks[sp.first];
    if (first.op == opParO && sp.first + 1 == sp.last) {  // brackets around the whole operand
        FromText(node, std::wstring(sp.text()));
        return;
    }
    Build(node, sp);
}

// Splits the span at its root token (the last one of the lowest priority): a value fills the
// node itself, an operation becomes the node's operation with tasks for its operands.
void Parser::Build(Expression& node, const Span& sp) {
    const std::vector<Tok>& toks = sp.src->toks;
    size_t k = sp.last;
    for (int32_t p = prAmount; p <= prVariable && k == sp.last; ++p)
        for (size_t i = sp.last; i-- > sp.first;)
            if (toks[i].prio == p) {
                k = i;
                break;
            }
    if (k == sp.last) Fail(qelErrExtractTerm);
    const Tok& r = toks[k];
    const bool hasNext = k + 1 < sp.last;

    if (r.prio == prVariable) {
        if (r.op == opGetVar && sp.end - sp.begin > 1) Fail(qelErrExtractTerm);
        if (r.op == opParC || r.op == opParO) Fail(qelErrExtractTerm);
        if (r.op == opNumber) {
            if (r.hasValue) node.number_ = r.value;
            else if (!TextToNumber(std::wstring_view(sp.src->text).substr(r.pos, r.len), node.number_)) RaiseRuntime(13);
        }
        if (r.op == opGetVar) node.letter_.assign(sp.text());
        node.op_ = r.op;
        return;
    }

    node.left_ = node.NewSubExpression();
    Expression* left = node.left_.get();
    todo_.push_back({Task::Finish, &node, {}, {}, r.op});
    auto cut = [&](size_t first, size_t last) {
        size_t begin = first < last ? toks[first].pos : r.pos;
        size_t end = first < last ? toks[last - 1].pos + toks[last - 1].len : r.pos;
        return Span{sp.src, first, last, begin, end};
    };
    switch (r.prio) {
    case prAmount: todo_.push_back({Task::Text, left, std::wstring(sp.src->text.substr(r.pos + 1, r.len - 2)), {}}); break;
    case prFnc:
        if (!hasNext) RaiseRuntime(9);
        todo_.push_back({Task::Tokens, left, {}, cut(k + 1, k + 2)});
        break;
    default:  // binary operators
        node.right_ = node.NewSubExpression();
        if (hasNext) todo_.push_back({Task::Tokens, node.right_.get(), {}, cut(k + 1, sp.last)});
        else todo_.push_back({Task::MissingOperand, nullptr, {}, {}});
        if (r.prio == prDash && k == sp.first) todo_.push_back({Task::Text, left, L"0", {}});
        else todo_.push_back({Task::Tokens, left, {}, cut(sp.first, k)});
        break;
    }
}

void Expression::SetEString(std::wstring_view term) { Parser::Run(*this, term); }

}  // namespace k10::expr
