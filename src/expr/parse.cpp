// EString let: the parse of a term into a tree of Expression nodes. Each node's term is split
// at its root token and the operands are parsed as terms of their own, left before right.
// The work runs on an explicit task list, so a term of any depth parses without recursion.
#include <vector>
#include "expr/expression.h"
#include "expr/numtext.h"
#include "expr/tokens.h"
#include "frame/errors.h"

namespace k10::expr {

class Parser {
public:
    static void Run(Expression& root, std::wstring_view term);

private:
    struct Tok {
        size_t pos, len;
        int32_t op, prio;
    };
    struct Task {
        enum Kind { Parse, Finish, MissingOperand } kind;
        Expression* node;
        std::wstring text;  // Parse: the term; Finish: the variable letter
        int32_t op = opNumber;
    };

    void Node(Expression& node, std::wstring s);
    static void Prepare(std::wstring& s);
    static std::wstring Tokenize(const std::wstring& s, std::vector<Tok>& toks);

    std::vector<Task> todo_;
};

void Parser::Run(Expression& root, std::wstring_view term) {
    Parser p;
    p.todo_.push_back({Task::Parse, &root, std::wstring(term)});
    while (!p.todo_.empty()) {
        Task t = std::move(p.todo_.back());
        p.todo_.pop_back();
        switch (t.kind) {
        case Task::Parse: p.Node(*t.node, std::move(t.text)); break;
        case Task::Finish:
            t.node->op_ = t.op;
            t.node->letter_ = std::move(t.text);
            break;
        case Task::MissingOperand: RaiseRuntime(9);
        }
    }
}

// Strips spaces at both ends and brackets around the whole term.
void Parser::Prepare(std::wstring& s) {
    for (;;) {
        size_t b = s.find_first_not_of(L' ');
        if (b == std::wstring::npos) { s.clear(); return; }
        size_t e = s.find_last_not_of(L' ');
        if (b > 0 || e + 1 < s.size()) s = s.substr(b, e + 1 - b);
        if (s[0] != L'(' || Recognize(s).len != s.size()) return;
        s = s.substr(1, s.size() - 2);
    }
}

// The term with "*" inserted where two operands meet, and its tokens.
std::wstring Parser::Tokenize(const std::wstring& s, std::vector<Tok>& toks) {
    if (s.size() == 1) {
        Token k = Recognize(s);
        toks.push_back({0, k.len, k.op, k.prio});
        return s;
    }
    std::wstring out;
    out.reserve(s.size() + s.size() / 2);
    const std::wstring_view sv(s);
    Token t;
    try {
        t = Recognize(sv);
    } catch (const Error&) {
        RaiseError(qelErrBadPropValue, L"Expression");
    }
    size_t pos = 0;
    for (;;) {
        toks.push_back({out.size(), t.len, t.op, t.prio});
        out.append(sv.substr(pos, t.len));
        size_t next = pos + t.len;
        if (next >= s.size()) break;
        Token u;
        try {
            u = Recognize(sv.substr(next));
        } catch (const Error&) {
            RaiseError(qelErrBadCall, L"Expression");
        }
        bool star = t.prio == prVariable && (u.prio == prVariable || u.prio == prFnc) &&
                    !(t.op == opNumber && u.op == opNumber) && t.op != opParO && u.op != opParC;
        if (star) {
            toks.push_back({out.size(), 1, opMulti, prDot});
            out += L'*';
        }
        if (next == s.size() - 1) {
            toks.push_back({out.size(), 1, u.op, u.prio});
            out += s[next];
            break;
        }
        pos = next;
        t = u;
    }
    return out;
}

void Parser::Node(Expression& node, std::wstring s) {
    node.Clear();
    Prepare(s);
    if (s.empty()) return;
    std::vector<Tok> toks;
    s = Tokenize(s, toks);

    size_t k = toks.size();
    for (int32_t p = prAmount; p <= prVariable && k == toks.size(); ++p)
        for (size_t i = toks.size(); i-- > 0;)
            if (toks[i].prio == p) { k = i; break; }
    if (k == toks.size()) RaiseError(qelErrExtractTerm, L"Expression");
    const Tok r = toks[k];
    const bool hasNext = k + 1 < toks.size();

    if (r.prio == prVariable) {
        if (r.op == opGetVar && s.size() > 1) RaiseError(qelErrExtractTerm, L"Expression");
        if (r.op == opParC || r.op == opParO) RaiseError(qelErrExtractTerm, L"Expression");
        if (r.op == opNumber && !TextToNumber(std::wstring_view(s).substr(r.pos, r.len), node.number_))
            RaiseRuntime(13);
        node.op_ = r.op;
        if (r.op == opGetVar) node.letter_ = s;
        return;
    }

    node.left_ = node.NewSubExpression();
    Expression* left = node.left_.get();
    todo_.push_back({Task::Finish, &node, r.op == opGetVar ? s : std::wstring(), r.op});
    switch (r.prio) {
    case prAmount:
        todo_.push_back({Task::Parse, left, s.substr(r.pos + 1, r.len - 2)});
        break;
    case prFnc:
        if (!hasNext) RaiseRuntime(9);
        todo_.push_back({Task::Parse, left, s.substr(toks[k + 1].pos, toks[k + 1].len)});
        break;
    default:  // binary operators
        node.right_ = node.NewSubExpression();
        if (hasNext) todo_.push_back({Task::Parse, node.right_.get(), s.substr(toks[k + 1].pos)});
        else todo_.push_back({Task::MissingOperand, nullptr, {}});
        todo_.push_back({Task::Parse, left, (r.prio == prDash && k == 0) ? std::wstring(L"0") : s.substr(0, r.pos)});
        break;
    }
}

void Expression::SetTerm(std::wstring_view term) { Parser::Run(*this, term); }

}  // namespace k10::expr
