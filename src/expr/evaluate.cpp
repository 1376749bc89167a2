// Value get and EString get: walks of the tree on explicit stacks (right operand before left
// for values), so that a tree of any depth is evaluated and written without recursion.
#include <cmath>
#include <vector>
#include "expr/expression.h"
#include "expr/numtext.h"
#include "frame/stackguard.h"
#include "expr/tokens.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

double Finite(double r) {
    // Catches infinity and NaN alike, so an overflow such as 1E308*10 ends as runtime error 6 and
    // not as a value.
    if (!std::isfinite(r)) RaiseRuntime(6);
    return r;
}

double Binary(int32_t op, double l, double r) {
    switch (op) {
    case opAdd: return Finite(l + r);
    case opSub: return Finite(l - r);
    case opMulti: return Finite(l * r);
    case opDivi:
        // Tested before dividing, to tell the two cases apart: 0/0 is error 6, 1/0 is error 11.
        if (r == 0) RaiseRuntime(l == 0 ? 6 : 11);
        return Finite(l / r);
    default:  // opRaise
        // A negative base needs a whole exponent: (-2)^3 is -8, while (-8)^0.5 has no real result
        // and raises 5.
        if (l < 0 && r != std::floor(r)) RaiseRuntime(5);
        // Without this test 0^-1 would come out of pow as infinity, and Finite would report 6
        // instead of 11. 0^0 passes and gives 1.
        if (l == 0 && r < 0) RaiseRuntime(11);
        return Finite(std::pow(l, r));
    }
}

double Unary(int32_t op, double x) {
    switch (op) {
    case opAmount: return std::fabs(x);
    case opSqr:
        if (x < 0) RaiseRuntime(5);
        return std::sqrt(x);
    // Exp grows past the range of a double quickly: an argument of 710 already raises error 6.
    case opExp: return Finite(std::exp(x));
    case opLog:
        if (x <= 0) RaiseRuntime(5);
        return std::log(x);
    case opSin: return std::sin(x);
    case opCos: return std::cos(x);
    case opTan: return Finite(std::tan(x));
    default: return std::atan(x);  // opAtn
    }
}

// A stack that lives in the caller's frame while it is small.
template <class T, size_t N>
class SmallStack {
public:
    // The first N elements go to local_, later ones to more_, and n_ counts both. With N = 24 the
    // 25th push is the first to allocate.
    void push(const T& v) {
        if (n_ < N) local_[n_] = v;
        else more_.push_back(v);
        ++n_;
    }
    // The stack must not be empty. The reference holds until the next push or pop, since a push
    // may move the elements of more_.
    T& top() { return n_ <= N ? local_[n_ - 1] : more_.back(); }
    T pop() {
        T v = top();
        if (n_ > N) more_.pop_back();
        --n_;
        return v;
    }
    bool empty() const { return n_ == 0; }

private:
    T local_[N];
    std::vector<T> more_;
    size_t n_ = 0;
};

}  // namespace

class Evaluator {
public:
    static double Run(const Expression& root);
};

class TextBuilder {
public:
    static std::wstring Run(const Expression& root);
};

// Each node stays on work until its operands are done, with stage telling how far it has come, and
// then leaves exactly one number on values. As the right operand runs first, its error wins when
// both fail: 1/0+LOG(0) raises 5, not 11.
double Evaluator::Run(const Expression& root) {
    struct Frame {
        const Expression* node;
        int stage;
    };
    SmallStack<Frame, 24> work;
    SmallStack<double, 24> values;
    work.push({&root, 0});
    while (!work.empty()) {
        Frame& f = work.top();
        const Expression* n = f.node;
        if (!n) {  // an operand that was never built reads as 0
            work.pop();
            values.push(0);
            continue;
        }
        switch (n->op_) {
        case opNumber:
            work.pop();
            values.push(n->number_);
            break;
        case opGetVar: {
            work.pop();
            if (!n->varSet_) n->Raise(qelErrBadCallContext);
            // Holds a reference of its own, so the set outlives the lookup even if varSet_ is
            // replaced meanwhile.
            com::Ptr<VarSet> set = n->varSet_;
            values.push(set->ValueOf(n->letter_));
            break;
        }
        case opAdd:
        case opSub:
        case opMulti:
        case opDivi:
        case opRaise:
            if (f.stage == 0) {
                // The stage is stored before the push, which may move the stack's elements and
                // leave f dangling.
                f.stage = 1;
                work.push({n->right_.get(), 0});
            } else if (f.stage == 1) {
                f.stage = 2;
                work.push({n->left_.get(), 0});
            } else {
                work.pop();
                // The left operand was evaluated last and so lies on top: for 7-2 values holds 2,
                // 7, and the pops give l = 7, r = 2.
                double l = values.pop(), r = values.pop();
                values.push(Binary(n->op_, l, r));
            }
            break;
        case opAmount:
        case opSqr:
        case opExp:
        case opLog:
        case opSin:
        case opCos:
        case opTan:
        case opAtn:
            if (f.stage == 0) {
                f.stage = 1;
                work.push({n->left_.get(), 0});
            } else {
                work.pop();
                values.push(Unary(n->op_, values.pop()));
            }
            break;
        // Reached by codes that stand for tokens and not for nodes, such as opParO and opParC.
        default: n->Raise(qelErrUnexpected);
        }
    }
    return values.pop();
}

// Walks left operand, operator, right operand, appending to out on the way. No brackets are
// written, so the text of a tree can parse to a different one: (x+1)*2 reads x+1*2.
std::wstring TextBuilder::Run(const Expression& root) {
    struct Frame {
        const Expression* node;
        int stage;
    };
    std::vector<Frame> work{{&root, 0}};
    std::wstring out;
    while (!work.empty()) {
        Frame& f = work.back();
        const Expression* n = f.node;
        if (!n) {
            work.pop_back();
            out += L'0';
            continue;
        }
        switch (n->op_) {
        case opNumber:
            work.pop_back();
            out += ExactNumberText(n->number_);
            break;
        case opGetVar:
            work.pop_back();
            out += n->letter_;
            break;
        case opAdd:
        case opSub:
        case opMulti:
        case opDivi:
        case opRaise:
            if (f.stage == 0) {
                // As in Evaluator::Run, f must not be used after the push_back, which may
                // reallocate work.
                f.stage = 1;
                work.push_back({n->left_.get(), 0});
            } else if (f.stage == 1) {
                f.stage = 2;
                out += TextOf(n->op_);
                work.push_back({n->right_.get(), 0});
            } else {
                work.pop_back();
            }
            break;
        case opAmount:
            if (f.stage == 0) {
                f.stage = 1;
                out += L'|';
                work.push_back({n->left_.get(), 0});
            } else {
                work.pop_back();
                // The second visit, after the operand's text, closes the group that the first one
                // opened.
                out += L'|';
            }
            break;
        case opSqr:
        case opExp:
        case opLog:
        case opSin:
        case opCos:
        case opTan:
        case opAtn:
            if (f.stage == 0) {
                f.stage = 1;
                // The operand's text follows the function's name directly, with no brackets added.
                out += TextOf(n->op_);
                work.push_back({n->left_.get(), 0});
            } else {
                work.pop_back();
            }
            break;
        default: n->Raise(qelErrUnexpected);
        }
    }
    return out;
}

namespace {
// Replaces the error's source with the expression's and rethrows it: failures below a node
// reach the client as the expression's own.
[[noreturn]] void WithExpressionSource(Error& e) {
    e.source = L"Korvel10.Expression";
    // A bare throw passes on the exception being handled, with the source just changed in place,
    // so this function may be called from a catch block only.
    throw;
}
}  // namespace

double Expression::Evaluate() const {
    // Stands outside the try, so an error raised by the stack check keeps its own source.
    CheckStack();
    try {
        return Evaluator::Run(*this);
    } catch (Error& e) {
        WithExpressionSource(e);
    }
}

std::wstring Expression::EString() const {
    try {
        return TextBuilder::Run(*this);
    } catch (Error& e) {
        WithExpressionSource(e);
    }
}

// The node holds d itself; a negative d is 0 - |d|, the tree that its text parses to. A value
// that is no number keeps the standard conversion's text, parsed as a term.
void Expression::SetValue(double d) {
    // Infinity and NaN leave here before Clear, and SetEString replaces the term instead.
    if (!std::isfinite(d)) return SetEString(NumberToText(d));
    Clear();
    if (d < 0) {
        left_ = NewSubExpression();
        right_ = NewSubExpression();
        right_->number_ = -d;
        // Set last, after both operands exist: -5 ends as a subtraction with a fresh node on the
        // left and 5 on the right.
        op_ = opSub;
    } else {
        number_ = d == 0 ? 0.0 : d;  // -0 reads as 0
    }
}

}  // namespace k10::expr
