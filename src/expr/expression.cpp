#include "expr/expression.h"
#include <vector>
#include "com/adapt.h"
#include "expr/tokens.h"
#include "expr/varset.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

namespace {
bool OnlyHolder(const com::Ptr<Expression>& p) {
    p->AddRef();
    return p->Release() == 1;
}
}  // namespace

const com::ClassInfo& Expression::Class() {
    using namespace com;
    static const ClassInfo ci{L"Expression", guids::kClsidExpression, guids::kIidExpression, GUID_NULL, cCreatable,
        {
            Get<&Expression::Evaluate>(L"Value", DISPID_VALUE,
                L"Returns the value of the term (default member), reading variables from VarSet; runtime errors 5, 6, 11 for "
                L"arithmetic failures"),
            Let<&Expression::SetValue>(L"Value", DISPID_VALUE, L"Replaces the term by a number, written in the user's locale"),
            Method<&Expression::Clear>(L"Clear", 1, L"Drops the term: the value becomes 0 and EString \"0\"; VarSet stays"),
            Get<&Expression::EString>(L"EString", 2,
                L"Returns the term built back from its tree, without brackets (\"(x+1)*2\" reads \"x+1*2\")"),
            Let<&Expression::SetEString>(L"EString", 2,
                L"Parses a term such as \"2x^2+SIN(x)\"; qelErrBadCall for a space inside it, qelErrBadPropValue for a character "
                L"that is no token"),
            Method<&Expression::Transform>(L"Transform", 3, {{L"Source"}, {L"TransMode"}},
                L"Returns the operation, priority or text of the token at the start of Source, or the text or priority of an "
                L"operation (QelMathTransMode); qelErrBadParam for no token"),
            Get<&Expression::varSet>(L"VarSet", 4,
                L"The VarSet that the term's variables are read from, or Nothing (then a variable raises qelErrBadCallContext)"),
            Set<&Expression::SetVarSet>(L"VarSet", 4, L"Sets the VarSet for the whole tree of the term (Nothing allowed)"),
        },
        {}, L"A function term parsed into a tree of expressions and evaluated on demand; creatable as Korvel10.Expression",
        [] { return com::New<Expression>().detach()->disp(); }};
    return ci;
}

Expression::Expression() : LibObject(Class()) {}

// Releases the operands without recursion: nodes that only this tree holds hand their own
// operands to the loop before they go. Small trees need no allocation here.
Expression::~Expression() {
    com::Ptr<Expression> local[16];
    size_t n = 0;
    std::vector<com::Ptr<Expression>> more;
    auto take = [&](com::Ptr<Expression>& p) {
        if (!p) return;
        if (n < 16) local[n] = std::move(p);
        else more.push_back(std::move(p));
        ++n;
    };
    take(left_);
    take(right_);
    while (n > 0) {
        --n;
        com::Ptr<Expression> p = std::move(n < 16 ? local[n] : more.back());
        if (n >= 16) more.pop_back();
        if (OnlyHolder(p)) {
            take(p->left_);
            take(p->right_);
        }
    }
}

void Expression::Clear() {
    com::Ptr<Expression> l = std::move(left_), r = std::move(right_);
    letter_.clear();
    op_ = opNumber;
    number_ = 0;
}

void Expression::SetVarSet(VarSet* set) {
    com::Ptr<VarSet> keep(set);
    std::vector<Expression*> work{this};
    while (!work.empty()) {
        Expression* n = work.back();
        work.pop_back();
        n->varSet_ = keep;
        if (n->left_) work.push_back(n->left_.get());
        if (n->right_) work.push_back(n->right_.get());
    }
}

com::Ptr<Expression> Expression::NewSubExpression() const {
    com::Ptr<Expression> e = com::New<Expression>();
    e->varSet_ = varSet_;
    return e;
}

}  // namespace k10::expr
