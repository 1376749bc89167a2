// Term evaluation: arithmetic failures, their sources and descriptions, Compute, Value let and
// the number text of the user's locale; Value let and get passed in either way; terms reading
// the variables that their set holds now; Compute passed in either way.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "cases/term_rows.h"
#include "frame/library_object.h"
#include "support/areas/expr.h"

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

namespace {

// A put of Value with d passed by value (VT_R8) and by reference (VT_R8 | VT_BYREF): the two
// reach the member by different ways through Invoke and must answer alike.
Outcome PutValue(IDispatch* obj, double d, bool byRef) {
    VARIANT v;
    VariantInit(&v);
    if (byRef) {
        v.vt = VT_R8 | VT_BYREF;
        v.pdblVal = &d;
    } else {
        v.vt = VT_R8;
        v.dblVal = d;
    }
    return TryId(obj, DISPID_VALUE, DISPATCH_PROPERTYPUT, {v});
}

::testing::AssertionResult SameOutcome(const Outcome& a, const Outcome& b) {
    if (a.hr != b.hr || a.number != b.number || a.source != b.source || a.description != b.description)
        return ::testing::AssertionFailure() << std::hex << a.hr << "/" << a.number << " " << Narrow(a.source) << " against "
                                             << b.hr << "/" << b.number << " " << Narrow(b.source);
    if (a.value.vt() != b.value.vt()) return ::testing::AssertionFailure() << "result types differ";
    if (a.value.vt() == VT_R8 && std::memcmp(&a.value.raw().dblVal, &b.value.raw().dblVal, sizeof(double)) != 0)
        return ::testing::AssertionFailure() << "values differ: " << a.value.raw().dblVal << ", " << b.value.raw().dblVal;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Evaluate, ValueLetAndGetAnswerAlikeHoweverTheyArePassed) {
    const double cases[] = {2.5, -3.25, 0.0, -0.0, 1e308, -1e-310, 4.9e-324, HUGE_VAL, -HUGE_VAL, std::nan("")};
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    Ptr<IDispatch> twice = NewExpr(L"x*2", set.get());
    Ptr<IDispatch> plain = Create(L"Expression");
    for (IDispatch* target : {x.get(), plain.get()}) {
        for (double d : cases) {
            SCOPED_TRACE(d);
            Outcome byValue = PutValue(target, d, false);
            const std::wstring text = Text(target == x.get() ? Obj(Call(x.get(), L"Expression")).get() : target);
            const Outcome readByValue = TryId(target, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
            const Outcome readAsCall = TryId(target, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
            const Outcome term = TryCall(twice.get(), L"Value");
            Outcome byRef = PutValue(target, d, true);
            EXPECT_TRUE(SameOutcome(byValue, byRef));
            EXPECT_EQ(text, Text(target == x.get() ? Obj(Call(x.get(), L"Expression")).get() : target));
            EXPECT_TRUE(SameOutcome(readByValue, TryId(target, DISPID_VALUE, DISPATCH_PROPERTYGET, {})));
            EXPECT_TRUE(SameOutcome(readAsCall, readByValue));
            EXPECT_TRUE(SameOutcome(term, TryCall(twice.get(), L"Value")));
        }
    }
    // A deleted variable refuses both ways alike.
    Call(x.get(), L"Delete");
    EXPECT_TRUE(Fails(PutValue(x.get(), 1, false), qelErrAwaitTerm, L"Korvel10.Variable"));
    EXPECT_TRUE(SameOutcome(PutValue(x.get(), 1, false), PutValue(x.get(), 1, true)));
    EXPECT_TRUE(Fails(TryId(x.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}), qelErrAwaitTerm, L"Korvel10.Variable"));
    Call(set.get(), L"Delete");
}

// A term finds its variables by name in the set each time, whatever happened to the variable
// it found last: renamed, deleted, removed, replaced, redefined by a term.
TEST(Evaluate, TermsReadTheVariablesTheSetHoldsNow) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> e = NewExpr(L"x*2", set.get());
    auto x = [&] { return Obj(Call(set.get(), L"Item", {Variant(L"x")})); };
    auto value = [&] { return R8(Call(e.get(), L"Value")); };
    Put(x().get(), L"Value", Variant(3.0));
    EXPECT_EQ(value(), 6);
    Ptr<IDispatch> old = x();
    Put(old.get(), L"Name", Variant(L"z"));
    Put(old.get(), L"Value", Variant(5.0));
    EXPECT_EQ(value(), 0);  // a new x, added with 0
    EXPECT_EQ(I4(Call(set.get(), L"Count")), 2);
    Put(x().get(), L"Value", Variant(4.0));
    EXPECT_EQ(value(), 8);
    Call(x().get(), L"Delete");
    EXPECT_EQ(value(), 0);
    Ptr<IDispatch> term = NewExpr(L"z+1", set.get());
    Put(x().get(), L"Expression", Variant(term.get()), {});
    EXPECT_EQ(value(), 12);
    Put(old.get(), L"Value", Variant(-1.5));
    EXPECT_EQ(value(), -1);
    Put(x().get(), L"Value", Variant(-2.0));
    EXPECT_EQ(value(), -4);
    Call(set.get(), L"Remove", {Variant(L"x")});
    Put(set.get(), L"Explicit", Variant(true));
    EXPECT_TRUE(Fails(TryCall(e.get(), L"Value"), qelErrItemNotExistant, L"Korvel10.Expression"));
    Put(Obj(Call(set.get(), L"Add", {Variant(L"x")})).get(), L"Value", Variant(7.0));
    EXPECT_EQ(value(), 14);
    Call(set.get(), L"Clear");
    EXPECT_TRUE(Fails(TryCall(e.get(), L"Value"), qelErrItemNotExistant, L"Korvel10.Expression"));
    Call(set.get(), L"Delete");
    EXPECT_TRUE(Fails(TryCall(e.get(), L"Value"), qelErrAwaitTerm, L"Korvel10.Expression"));
}

namespace {

// Compute of term in the shapes of call that reach it by different ways through Invoke: a text
// by value as a call and as a read, by reference, and as the named argument EString.
std::vector<Outcome> ComputeEachWay(IDispatch* on, const std::wstring& term) {
    const DISPID id = IdOf(on, L"Compute");
    Variant text(term);
    BSTR b = text.raw().bstrVal;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &b;
    std::vector<Outcome> out{TryId(on, id, DISPATCH_METHOD, {text.raw()}),
        TryId(on, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {text.raw()}), TryId(on, id, DISPATCH_PROPERTYGET, {text.raw()}),
        TryId(on, id, DISPATCH_METHOD, {ref})};
    VARIANT arg = text.raw();
    DISPID named = 0;
    DISPPARAMS dp{&arg, &named, 1, 1};
    out.push_back(TryParams(on, id, DISPATCH_METHOD, dp));
    return out;
}

}  // namespace

// The terms in a row, long and short, so that the room kept from one Compute to the next is
// reused; a value that Compute gives must be the one an Expression of the same term gives.
TEST(Compute, AnswersAlikeHoweverItIsPassed) {
    const std::wstring nested = std::wstring(3000, L'(') + L"1" + std::wstring(3000, L')');
    std::wstring sums = L"1";
    for (int i = 0; i < 500; ++i) sums = L"(" + LocaleText(0.25) + L"+" + sums + L")";
    const std::wstring terms[] = {L"2^3^2", LocaleText(1.5) + L"*" + LocaleText(2.25) + L"+" + LocaleText(0.125), nested,
        L"(|1-3|)*(2+5)/(7-1)", sums, L"SQR(16)+LOG(EXP(2))", L"", L"   ", L"|1|+1", L"||1||", L"x+1", L"1/0", L"0/0", L"SQR(-1)",
        L"2+", L"2*-3", L"#", L"(", L"(1", L"|1", L"|(1|", L"1 + 2", L"(x)y", std::wstring(400, L'9'), std::wstring(320, L'9'),
        L"SIN(0" + LocaleText(0.5).substr(1) + L")*COS(1)+ATN(1)*4"};
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    for (const std::wstring& term : terms) {
        SCOPED_TRACE(Narrow(term.substr(0, 40)));
        const std::vector<Outcome> onGlobal = ComputeEachWay(g.get(), term), onLibrary = ComputeEachWay(lib.get(), term);
        for (size_t k = 0; k < onGlobal.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(SameOutcome(onGlobal[k], onGlobal[0]));
            EXPECT_TRUE(SameOutcome(onLibrary[k], onGlobal[0]));
        }
        if (!onGlobal[0].ok()) continue;
        Ptr<IDispatch> e = Create(L"Expression");
        ASSERT_TRUE(SetEString(e.get(), term).ok());
        EXPECT_TRUE(SameOutcome(onGlobal[0], TryCall(e.get(), L"Value")));
    }
    // A text that is no string and a call of the wrong shape go the member table's way.
    EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(int32_t{5})})), 5);
    EXPECT_EQ(TryId(g.get(), IdOf(g.get(), L"Compute"), DISPATCH_METHOD, {}).hr, DISP_E_BADPARAMCOUNT);
    Variant two(L"2");
    EXPECT_EQ(TryId(g.get(), IdOf(g.get(), L"Compute"), DISPATCH_PROPERTYPUT, {two.raw()}).hr, DISP_E_MEMBERNOTFOUND);
    // A library that has shut down refuses Compute in every shape.
    UnloadLibrary();
    for (const Outcome& o : ComputeEachWay(lib.get(), L"1")) EXPECT_TRUE(Fails(o, qelErrAwaitTerm, L"Korvel10.Library"));
}
