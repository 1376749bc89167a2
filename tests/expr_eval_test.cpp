// Term evaluation: arithmetic failures, their sources and descriptions, Compute, Value let and
// the number text of the user's locale.
#include <gtest/gtest.h>
#include <cmath>
#include "cases/term_rows.h"
#include "expr_support.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

TEST(Evaluate, ArithmeticFailuresAreRuntimeErrorsOfTheExpression) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    for (const auto& c : FailingTerms()) {
        SCOPED_TRACE(Narrow(c.term));
        Ptr<IDispatch> e = NewExpr(c.term, set.get());
        Outcome o = TryCall(e.get(), L"Value");
        EXPECT_TRUE(Fails(o, RuntimeErrorNumber(c.runtime), L"Korvel10.Expression"));
        EXPECT_EQ(o.description, RuntimeDescription(c.runtime));
        // Compute replaces any evaluation failure by its own error.
        Variant term(c.term);
        EXPECT_TRUE(Fails(TryCall(g.get(), L"Compute", {term}), qelErrBadCharInTerm, L"Korvel10"));
    }
    Call(set.get(), L"Delete");
}

TEST(Evaluate, RightOperandIsEvaluatedFirst) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> e = NewExpr(L"LOG0+1/0", set.get());
    EXPECT_TRUE(Fails(TryCall(e.get(), L"Value"), RuntimeErrorNumber(11), L"Korvel10.Expression"));
    // Variables missing from a set that is not explicit are added in evaluation order.
    Ptr<IDispatch> vars = NewExpr(L"a+b*c", set.get());
    EXPECT_EQ(R8(Call(vars.get(), L"Value")), 0);
    std::wstring order;
    for (int32_t i = 1; i <= 3; ++i) order += Str(Call(Obj(Call(set.get(), L"Item", {Variant(i)})).get(), L"Name"));
    EXPECT_EQ(order, L"cba");
    Call(set.get(), L"Delete");
}

TEST(Compute, ValuesAndErrors) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    for (IDispatch* on : {g.get(), lib.get()}) {
        EXPECT_EQ(R8(Call(on, L"Compute", {Variant(L"2^3^2")})), 64);
        EXPECT_EQ(R8(Call(on, L"Compute", {Variant(L"(|1-3|)*SQR16")})), 8);
        EXPECT_TRUE(Fails(TryCall(on, L"Compute", {Variant(L"x+1")}), qelErrBadCharInTerm, L"Korvel10"));
        EXPECT_TRUE(Fails(TryCall(on, L"Compute", {Variant(L"2+")}), RuntimeErrorNumber(9), L"Korvel10"));
        Outcome bad = TryCall(on, L"Compute", {Variant(L"#")});
        EXPECT_TRUE(Fails(bad, qelErrBadParam, L"Korvel10.Expression"));
        EXPECT_EQ(bad.description, GetErrDescription(qelErrBadParam));
    }
}

TEST(Evaluate, ValueLetKeepsTheNumberAndWritesItInTheLocale) {
    Ptr<IDispatch> e = Create(L"Expression");
    Put(e.get(), L"Value", Variant(2.5));
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 2.5);
    EXPECT_EQ(Text(e.get()), LocaleText(2.5));
    Put(e.get(), L"Value", Variant(-2.0));
    EXPECT_EQ(Text(e.get()), L"0-2");
    EXPECT_EQ(R8(Call(e.get(), L"Value")), -2);
    // A number that the conversion writes with an exponent stays that number, written out in full.
    Put(e.get(), L"Value", Variant(0.00001));
    EXPECT_EQ(Text(e.get()), L"0" + LocaleText(0.5).substr(1, 1) + L"00001");
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 0.00001);
    // The default member is Value.
    Put(e.get(), L"EString", Variant(L"6/4"));
    Outcome o = TryId(e.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(R8(o.value), 1.5);
}

TEST(Evaluate, NumbersFollowTheUserLocale) {
    // Whatever the locale, its own text of 1.5 reads back as 1.5.
    Ptr<IDispatch> g = Create(L"Global");
    EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(LocaleText(1.5) + L"*2")})), 3);
    double other = 0;
    std::wstring sep = LocaleText(1.5).find(L',') != std::wstring::npos ? L"1.5" : L"1,5";
    Outcome o = TryCall(g.get(), L"Compute", {Variant(sep)});
    if (o.ok()) other = R8(o.value);
    EXPECT_NE(other, 1.5);
}

}  // namespace
