// The compiled steps of a bound term against the plain evaluation of its nodes: every term of
// the shared case tables and seeded random terms give the same double to the bit, or the same
// error, and read and add the same variables, with a set that is not explicit, an explicit one
// and none.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "cases/term_rows.h"
#include "com/object.h"
#include "expr/parser.h"
#include "expr/term_program.h"
#include "expr/term_program_run.h"
#include "expr/varset.h"
#include "support/areas/expr.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

struct Result {
    bool ok = false;
    uint64_t bits = 0;
    HRESULT number = S_OK;
    std::wstring source, description;
    std::wstring names;  // the set's variables afterwards, in their order
};

std::wstring Names(expr::VarSet* set) {
    std::wstring names;
    if (!set) return names;
    for (int32_t i = 1; i <= set->Count(); ++i) {
        Variant index(i);
        names += set->Item(index.raw())->Name();
    }
    return names;
}

template <class Evaluate>
Result Outcome(expr::VarSet* set, Evaluate evaluate) {
    Result r;
    try {
        const double d = evaluate();
        r.ok = true;
        std::memcpy(&r.bits, &d, sizeof d);
    } catch (const com::Error& e) {
        r.number = e.number;
        r.source = e.source;
        r.description = e.description;
    }
    r.names = Names(set);
    return r;
}

// The sets a term is read from: x, y, a, b, c, X of the case tables (y defined by a term, so
// that it is evaluated at each read), not explicit or explicit.
com::Ptr<expr::VarSet> NewSet(bool isExplicit, double x) {
    com::Ptr<expr::VarSet> set = com::New<expr::VarSet>();
    for (const VarValue& v : kTermSet) set->Add(v.name)->SetValue(v.value);
    set->ItemByName(L"x")->SetValue(x);
    set->ItemByName(L"y")->expression()->SetEString(L"a/5");
    set->SetExplicit(isExplicit);
    return set;
}

// Checks the term against the plain evaluation with each kind of set and several x.
void Compare(const std::wstring& text) {
    expr::Term term;
    try {
        term = expr::ParseTerm(text);
    } catch (const com::Error&) {
        return;  // no term to evaluate
    }
    expr::TermProgram program;
    program.Build(term);
    for (double x : {3.0, -2.5, 0.0, 0.1, 1e308, -1e-308, DBL_MAX})
        for (int kind = 0; kind < 3; ++kind) {
            com::Ptr<expr::VarSet> plainSet, stepSet;
            if (kind < 2) {
                plainSet = NewSet(kind == 1, x);
                stepSet = NewSet(kind == 1, x);
            }
            const Result plain = Outcome(plainSet.get(), [&] { return term.Evaluate(plainSet.get()); });
            const Result steps = Outcome(stepSet.get(), [&] {
                com::Ptr<expr::VarSet> keep;
                return program.Run(stepSet.get(), keep);
            });
            SCOPED_TRACE(testing::Message() << "term " << Narrow(text.substr(0, 80)) << " x " << x << " set " << kind);
            EXPECT_EQ(steps.ok, plain.ok);
            EXPECT_EQ(steps.bits, plain.bits);
            EXPECT_EQ(steps.number, plain.number);
            EXPECT_EQ(steps.source, plain.source);
            EXPECT_EQ(steps.description, plain.description);
            EXPECT_EQ(steps.names, plain.names);
            for (expr::VarSet* set : {plainSet.get(), stepSet.get()})
                if (set) set->Delete();
        }
}

// The number texts of the random terms: small ones, decimals, and the edges of the double range
// where a sum or product overflows or only just does not.
std::vector<std::wstring> NumberTexts() {
    char big[400];
    std::snprintf(big, sizeof big, "%.0f", DBL_MAX);
    char halfUlp[400];
    std::snprintf(halfUlp, sizeof halfUlp, "%.0f", std::ldexp(1.0, 969));
    const std::string b(big), h(halfUlp);
    return {L"0", L"1", L"2", L"3", L"10", L"0.5", L"0,5", L"1.5", L"0.1", L"7", L"1" + std::wstring(291, L'0'),
        std::wstring(b.begin(), b.end()), std::wstring(h.begin(), h.end()), L"0." + std::wstring(300, L'0') + L"1"};
}

std::wstring RandomTerm(std::mt19937& rng, const std::vector<std::wstring>& numbers, int depth) {
    static const wchar_t* const kLetters[] = {L"x", L"y", L"a", L"b", L"X", L"q"};
    static const wchar_t* const kFunctions[] = {L"SIN", L"COS", L"TAN", L"ATN", L"EXP", L"LOG", L"SQR"};
    static const wchar_t kOps[] = L"+-*/^";
    const unsigned pick = depth <= 0 ? rng() % 2 : rng() % 6;
    switch (pick) {
    case 0: return numbers[rng() % numbers.size()];
    case 1: return kLetters[rng() % std::size(kLetters)];
    case 2: return kFunctions[rng() % std::size(kFunctions)] + (L"(" + RandomTerm(rng, numbers, depth - 1) + L")");
    case 3: return L"|" + RandomTerm(rng, numbers, depth - 1) + L"|";
    default:
        return L"(" + RandomTerm(rng, numbers, depth - 1) + L")" + kOps[rng() % 5] + L"(" + RandomTerm(rng, numbers, depth - 1) +
               L")";
    }
}

TEST(CompiledTerm, TableTermsAsThePlainEvaluation) {
    for (const TermCase& c : TermCases()) Compare(c.term);
    for (const FailingTerm& c : FailingTerms()) Compare(c.term);
    for (const std::wstring& t : FixedFuzzTerms()) Compare(t);
    for (const std::wstring& t : TreeTableTerms()) Compare(t);
}

TEST(CompiledTerm, RandomTermsAsThePlainEvaluation) {
    std::mt19937 rng(20261219);
    const std::vector<std::wstring> numbers = NumberTexts();
    for (int i = 0; i < 3000; ++i) Compare(RandomTerm(rng, numbers, static_cast<int>(rng() % 6)));
    // Operand pairs that the steps join, next to each kind of operand.
    for (const wchar_t* pair : {L"x^2", L"2^x", L"2x", L"x2", L"x+1", L"1-x", L"x/0", L"0/x", L"q/x", L"x^0,5", L"2*x^2+SIN(x)",
             L"x*x*x", L"1+2+x", L"x-y-1", L"(x+1)*(x-1)", L"|x|^2", L"SIN(x)*2", L"2/SIN(x)", L"q^2+q"})
        Compare(pair);
}

// The steps follow the term that the expression holds now.
TEST(CompiledTerm, FollowsTheTermsOfAnExpression) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Put(Obj(Call(set.get(), L"Add", {Variant(L"x")})).get(), L"Value", Variant(4.0));
    Ptr<IDispatch> e = NewExpr(L"x+1", set.get());
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 5);
    EXPECT_TRUE(SetEString(e.get(), L"x^2").ok());
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 16);
    Put(e.get(), L"Value", Variant(2.5));
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 2.5);
    Call(e.get(), L"Clear");
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 0);
    EXPECT_TRUE(SetEString(e.get(), L"1/x").ok());
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 0.25);
    Call(set.get(), L"Delete");
}

}  // namespace
