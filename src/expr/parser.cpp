// EString let: the parse of a term into a plain tree, in time linear in the term's length.
//
// A node's term is split at its root token, the rightmost of the lowest priority, and the
// operands are parsed as terms of their own, left before right; each group's inside is a term
// of its own, prepared and tokenized when its node is reached. The roots of all the spans that a
// tokenized term is split into are those of the Cartesian tree of its tokens (ordered by priority,
// the rightmost first among equals), built once per term on a stack; group ends come from the
// scanner's tables. So every character is looked at a fixed number of times.
//
// The work runs on an explicit task list, so a term of any depth parses without recursion. Nodes
// are made in the order they are reached (a node before its operands, left before right), which
// is also the order of the errors; reversed, that is the order of evaluation that Term keeps.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include "com/faults.h"
#include "expr/expression.h"
#include "expr/numtext.h"
#include "expr/parser.h"
#include "expr/term.h"
#include "expr/term_ops.h"
#include "expr/tokens.h"
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

[[noreturn]] void Fail(HRESULT number) { RaiseError(number, Expression::Class()); }

struct Tok {
    double value;
    uint32_t pos, len;    // in the client's term: stars that the walk inserts have len 0
    int32_t left, right;  // children in the Cartesian tree of the term's tokens
    int8_t op, prio;
    bool hasValue;
};
struct Task {
    enum Kind : uint8_t { Text, Span, Zero, MissingOperand } kind;
    int32_t parent;        // the binary operation whose right operand it is, or -1
    uint32_t first, last;  // Text: characters of the term; Span: tokens
    int32_t root;          // Span: its root token
};

// The parser's working vectors, kept by the thread from one parse to the next: fresh memory
// costs more than the parse's own work. Beyond kKept elements they are let go.
struct ParseScratch {
    static constexpr size_t kKept = size_t{1} << 16;
    std::vector<Tok> toks;
    std::vector<Task> todo;
    std::vector<int32_t> chain;
    ScanTables scan;
    Term spare;  // the nodes of a term parsed to be evaluated once (ParsedOnce)
    bool spareLeased = false;
};

template <class T>
void Release(std::vector<T>& v) {
    v.clear();
    if (v.capacity() > ParseScratch::kKept) std::vector<T>().swap(v);
}

}  // namespace

class TermBuilder {
public:
    // Builds into out's nodes, which keep their room.
    TermBuilder(std::wstring_view term, ParseScratch& scratch, Term& out)
        : scan_(term, &scratch.scan),
          scratch_(scratch),
          toks_(scratch.toks),
          todo_(scratch.todo),
          chain_(scratch.chain),
          out_(out),
          pre_(out.nodes_) {
        toks_.clear();
        todo_.clear();
        pre_.clear();
    }
    ~TermBuilder() {
        Release(toks_);
        Release(todo_);
        Release(chain_);
        for (auto* v : {&scratch_.scan.partner, &scratch_.scan.drop, &scratch_.scan.depth, &scratch_.scan.open,
                 &scratch_.scan.nextDash, &scratch_.scan.nextDrop})
            Release(*v);
    }
    // trim: room reserved for a long text is given back.
    void Run(bool trim);

private:
    void FromText(const Task& t);
    void FromSpan(const Task& t);
    void Build(uint32_t first, uint32_t last, int32_t k);
    // Tokenizes term characters [p, q) into toks_ with the "*" of implicit multiplication;
    // returns the root token.
    int32_t Tokenize(uint32_t p, uint32_t q);
    void Emit(int32_t op, int32_t link, double number) { pre_.push_back({op, link, number}); }
    int32_t Here() const { return static_cast<int32_t>(pre_.size()); }

    TermScanner scan_;
    ParseScratch& scratch_;
    std::vector<Tok>& toks_;
    std::vector<Task>& todo_;
    std::vector<int32_t>& chain_;  // the Cartesian tree's right spine while it is built
    Term& out_;
    std::vector<TermNode>& pre_;  // the nodes in the order they are reached, reversed at the end
};

void TermBuilder::Run(bool trim) {
    const std::wstring_view term = scan_.text();
    if (term.size() >= 0x7FFFFFFF) RaiseRuntime(7);
    // Room for a token and a node per character (stars aside): growing large vectors costs more
    // than filling them.
    K10_ALLOCATION_POINT();
    toks_.reserve(term.size() + 1);
    pre_.reserve(term.size() + 1);
    todo_.push_back({Task::Text, -1, 0, static_cast<uint32_t>(term.size()), -1});
    while (!todo_.empty()) {
        const Task t = todo_.back();
        todo_.pop_back();
        if (t.kind == Task::MissingOperand) RaiseRuntime(9);
        if (t.parent >= 0) pre_[static_cast<size_t>(t.parent)].link = Here();
        switch (t.kind) {
        case Task::Text: FromText(t); break;
        case Task::Span: FromSpan(t); break;
        default: Emit(opNumber, 0, 0); break;  // Zero: the left operand of a leading sign
        }
    }
    // Reversed, the nodes are in the order of evaluation; a right operand's index follows.
    const int32_t n = Here();
    std::reverse(pre_.begin(), pre_.end());
    int32_t values = 0, stack = 0;
    for (TermNode& node : pre_) {
        if (IsBinary(node.op)) {
            node.link = n - 1 - node.link;
            --values;
        } else if (node.op == opNumber || node.op == opGetVar) {
            stack = std::max(stack, ++values);
        }
    }
    out_.stack_ = stack;
    if (trim && pre_.capacity() > 2 * pre_.size() + 16) pre_.shrink_to_fit();  // the room reserved for a long text
}

// Strips spaces at both ends and brackets around the whole term, then tokenizes it.
void TermBuilder::FromText(const Task& t) {
    const std::wstring_view s = scan_.text();
    uint32_t p = t.first, q = t.last;
    for (;;) {
        while (p < q && s[p] == L' ') ++p;
        while (q > p && s[q - 1] == L' ') --q;
        if (p == q) return Emit(opNumber, 0, 0);
        if (s[p] != L'(') break;
        Token g = scan_.At(p, q);
        if (g.fail) Fail(g.fail);
        if (g.len != q - p) break;
        ++p;
        --q;
    }
    const uint32_t first = static_cast<uint32_t>(toks_.size());
    const int32_t root = Tokenize(p, q);
    Build(first, static_cast<uint32_t>(toks_.size()), root);
}

void TermBuilder::FromSpan(const Task& t) {
    if (t.first == t.last) return Emit(opNumber, 0, 0);
    const Tok& first = toks_[t.first];
    if (first.op == opParO && t.first + 1 == t.last) {  // brackets around the whole operand
        Task inside = t;
        inside.first = first.pos;
        inside.last = first.pos + first.len;
        return FromText(inside);
    }
    Build(t.first, t.last, t.root);
}

int32_t TermBuilder::Tokenize(uint32_t p, uint32_t q) {
    const size_t begin = toks_.size();
    auto add = [&](const Token& k, size_t at) {
        toks_.push_back({k.value, static_cast<uint32_t>(at), static_cast<uint32_t>(k.len), -1, -1, static_cast<int8_t>(k.op),
            static_cast<int8_t>(k.prio), k.hasValue});
    };
    if (q - p == 1) {
        Token k = scan_.At(p, q);
        if (k.fail) Fail(k.fail);
        add(k, p);
    } else {
        Token t = scan_.At(p, q);
        if (t.fail) Fail(qelErrBadPropValue);
        size_t pos = p;
        for (;;) {
            add(t, pos);
            const size_t next = pos + t.len;
            if (next >= q) break;
            Token u = scan_.At(next, q);
            if (u.fail) Fail(qelErrBadCall);
            if (t.prio == prVariable && (u.prio == prVariable || u.prio == prFnc) && !(t.op == opNumber && u.op == opNumber) &&
                t.op != opParO && u.op != opParC)
                toks_.push_back({0, static_cast<uint32_t>(next), 0, -1, -1, opMulti, prDot, false});
            pos = next;
            t = u;
        }
    }
    // The Cartesian tree: a token's parent is the nearest one of lower priority, the rightmost
    // of its run of equal ones above the others.
    chain_.clear();
    for (size_t i = begin; i < toks_.size(); ++i) {
        int32_t last = -1;
        while (!chain_.empty() && toks_[static_cast<size_t>(chain_.back())].prio >= toks_[i].prio) {
            last = chain_.back();
            chain_.pop_back();
        }
        toks_[i].left = last;
        if (!chain_.empty()) toks_[static_cast<size_t>(chain_.back())].right = static_cast<int32_t>(i);
        chain_.push_back(static_cast<int32_t>(i));
    }
    return chain_.front();
}

// The node of span [first, last) with root token k: a value fills the node itself, an operation
// becomes the node with tasks for its operands (the left one on top).
void TermBuilder::Build(uint32_t first, uint32_t last, int32_t k) {
    const Tok r = toks_[static_cast<size_t>(k)];
    const uint32_t next = static_cast<uint32_t>(k) + 1;
    if (r.prio == prVariable) {
        if (r.op == opGetVar && last - first > 1) Fail(qelErrExtractTerm);
        if (r.op == opParC || r.op == opParO) Fail(qelErrExtractTerm);
        if (r.op == opGetVar) return Emit(opGetVar, scan_.text()[r.pos], 0);
        double d = r.value;
        if (!r.hasValue && ReadNumber(scan_.text().substr(r.pos, r.len), d) == Reading::Refused) RaiseRuntime(13);
        if (!std::isfinite(d)) RaiseRuntime(6);
        return Emit(opNumber, 0, d);
    }
    const int32_t self = Here();
    Emit(r.op, -1, 0);
    switch (r.prio) {
    case prAmount: todo_.push_back({Task::Text, -1, r.pos + 1, r.pos + r.len - 1, -1}); break;
    case prFnc:
        if (next >= last) RaiseRuntime(9);
        todo_.push_back({Task::Span, -1, next, next + 1, static_cast<int32_t>(next)});
        break;
    default:  // binary operators
        if (next < last) todo_.push_back({Task::Span, self, next, last, r.right});
        else todo_.push_back({Task::MissingOperand, -1, 0, 0, -1});
        if (r.prio == prDash && static_cast<uint32_t>(k) == first) todo_.push_back({Task::Zero, -1, 0, 0, -1});
        else todo_.push_back({Task::Span, -1, first, static_cast<uint32_t>(k), r.left});
        break;
    }
}

Term ParseTerm(std::wstring_view term) {
    Term out;
    TermBuilder(term, State().slot<ParseScratch>(), out).Run(true);
    return out;
}

ParsedOnce::ParsedOnce(std::wstring_view term) {
    ParseScratch& scratch = State().slot<ParseScratch>();
    if (!scratch.spareLeased) {
        scratch.spareLeased = true;
        leased_ = &scratch.spareLeased;
        term_ = &scratch.spare;
    }
    try {
        TermBuilder(term, scratch, *term_).Run(false);
    } catch (...) {
        Return();
        throw;
    }
}

ParsedOnce::~ParsedOnce() { Return(); }

void ParsedOnce::Return() {
    if (!leased_) return;
    if (term_->nodes_.capacity() > ParseScratch::kKept) *term_ = Term();
    *std::exchange(leased_, nullptr) = false;
}

}  // namespace k10::expr
