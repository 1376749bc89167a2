// Numbers as values and as text: Value let keeps the double itself, EString writes a number in
// the user's locale without an exponent and with the digits that read back as the same double.
// Runs in English and in German.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "support/areas/expr.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The locale's decimal separator, as the standard conversion writes it.
std::wstring Separator() { return LocaleText(0.5).substr(1, 1); }

// Text written with "." as the separator, in the user's locale.
std::wstring Localized(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'.') c = Separator()[0];
    return s;
}

// The value that a new expression reads from text.
double Reads(const std::wstring& text) { return R8(Call(NewExpr(text).get(), L"Value")); }

::testing::AssertionResult Positional(const std::wstring& text) {
    for (wchar_t c : text)
        if (!(c >= L'0' && c <= L'9') && c != Separator()[0])
            return ::testing::AssertionFailure() << "not plain digits: " << Narrow(text);
    return ::testing::AssertionSuccess();
}

Ptr<IDispatch> NewSet(IDispatch* g) { return Obj(Call(Obj(Call(g, L"VarSets")).get(), L"Add")); }

// x from -1 to 1 in steps of 0.1, added up in doubles as a chart does.
std::vector<double> Sweep() {
    std::vector<double> xs;
    for (double x = -1; x <= 1 + 1e-9; x += 0.1) xs.push_back(x);
    return xs;
}

TEST(Numbers, SweepSeesEverySampleExactly) {
    Ptr<IDispatch> g = Create(L"Global");
    for (bool isExplicit : {false, true}) {
        SCOPED_TRACE(isExplicit ? "explicit set" : "set that adds missing names");
        Ptr<IDispatch> set = NewSet(g.get());
        Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
        Put(set.get(), L"Explicit", Variant(isExplicit));
        Ptr<IDispatch> xe = Obj(Call(x.get(), L"Expression"));
        Ptr<IDispatch> term = NewExpr(L"x", set.get());
        for (double v : Sweep()) {
            SCOPED_TRACE(v);
            Put(xe.get(), L"Value", Variant(v));
            Outcome o = TryCall(term.get(), L"Value");
            ASSERT_TRUE(o.ok()) << Narrow(o.description);
            EXPECT_TRUE(SameDouble(R8(o.value), v)) << R8(o.value);
            std::wstring text = Text(xe.get());
            EXPECT_EQ(text.find_first_of(L"Ee"), std::wstring::npos) << Narrow(text);
            EXPECT_EQ(Reads(text), v) << Narrow(text);
        }
        EXPECT_EQ(I4(Call(set.get(), L"Count")), 1);
        Call(set.get(), L"Delete");
    }
}

struct Exact {
    double value;
    const wchar_t* text;  // written with "."; nullptr where only the form is checked
};

TEST(Numbers, ValueLetKeepsTheDoubleAndItsTextReadsBack) {
    const Exact cases[] = {
        {1E-05, L"0.00001"},
        {1E+300, nullptr},
        {0.1 + 0.2, L"0.30000000000000004"},
        {5E-324, nullptr},
        {1.4E-16, nullptr},
        {123456789012345678.0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Ptr<IDispatch> e = Create(L"Expression");
        Put(e.get(), L"Value", Variant(c.value));
        EXPECT_TRUE(SameDouble(R8(Call(e.get(), L"Value")), c.value));
        std::wstring text = Text(e.get());
        EXPECT_TRUE(Positional(text));
        if (c.text) {
            EXPECT_EQ(text, Localized(c.text));
        }
        EXPECT_TRUE(SameDouble(Reads(text), c.value)) << Narrow(text);
        // A number node from the parse writes the same text.
        EXPECT_EQ(Text(NewExpr(text).get()), text);
        // A negative value is 0 minus its magnitude.
        Put(e.get(), L"Value", Variant(-c.value));
        EXPECT_TRUE(SameDouble(R8(Call(e.get(), L"Value")), -c.value));
        EXPECT_EQ(Text(e.get()), L"0-" + text);
    }
    Ptr<IDispatch> e = Create(L"Expression");
    Put(e.get(), L"Value", Variant(1E+300));
    std::wstring big = Text(e.get());
    EXPECT_EQ(big.size(), 301u);
    EXPECT_EQ(big[0], L'1');
    Put(e.get(), L"Value", Variant(5E-324));
    EXPECT_EQ(Text(e.get()), L"0" + Separator() + std::wstring(323, L'0') + L"5");
}

TEST(Numbers, TextsTheStandardConversionWritesExactlyStay) {
    for (double v : {2.5, 0.75, 1000.0, 0.1, 0.0, 123456.789, 1E+14}) {
        SCOPED_TRACE(v);
        Ptr<IDispatch> e = Create(L"Expression");
        Put(e.get(), L"Value", Variant(v));
        EXPECT_EQ(Text(e.get()), LocaleText(v));
        Put(e.get(), L"Value", Variant(-v));
        EXPECT_EQ(Text(e.get()), v == 0 ? L"0" : L"0-" + LocaleText(v));
        EXPECT_EQ(R8(Call(e.get(), L"Value")), -v);
    }
    Ptr<IDispatch> e = Create(L"Expression");
    Put(e.get(), L"Value", Variant(-0.0));
    EXPECT_EQ(Text(e.get()), L"0");
}

struct Parsed {
    const wchar_t* term;  // written with "."
    const wchar_t* text;  // read back, with "."
};

TEST(Numbers, ParsedNumbersReadBackInTheSameWay) {
    const Parsed cases[] = {
        {L"2.50*x", L"2.5*x"}, {L"0.1+0.2", L"0.1+0.2"}, {L"007", L"7"},
        {L"0.00001x", L"0.00001*x"},                       // the conversion's text has an exponent
        {L"0.30000000000000004", L"0.30000000000000004"},  // the conversion's text is rounded
        {L"1E5", L"1*E*5"},                                // no exponent mark in a term
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.term));
        EXPECT_EQ(Text(NewExpr(Localized(c.term)).get()), Localized(c.text));
    }
    std::wstring digits = L"12345678901234567890";
    std::wstring text = Text(NewExpr(digits).get());
    EXPECT_TRUE(Positional(text));
    EXPECT_EQ(Reads(text), Reads(digits)) << Narrow(text);
}

}  // namespace

namespace {

// A number beyond the range of a double is an overflow, runtime error 6, wherever a term or a
// value reads one: never infinity.
TEST(Numbers, BeyondTheDoubleRangeIsOverflow) {
    Ptr<IDispatch> g = Create(L"Global");
    const std::wstring nines(309, L'9');
    for (const std::wstring& term : {nines, L"1+" + nines, L"2*(" + nines + L")", Localized(nines + L".5"), L"SIN" + nines}) {
        SCOPED_TRACE(Narrow(term.substr(0, 12)));
        EXPECT_TRUE(Fails(TryCall(g.get(), L"Compute", {Variant(term)}), RuntimeErrorNumber(6), L"Korvel10"));
        Ptr<IDispatch> e = NewExpr(L"1");
        Outcome o = SetEString(e.get(), term);
        EXPECT_TRUE(Fails(o, RuntimeErrorNumber(6), L"Korvel10"));
        EXPECT_EQ(o.description, RuntimeDescription(6));
        EXPECT_EQ(Text(e.get()), L"0");
    }
    // Only the numbers that the tree holds count: the rest of a term beside a value-dash group
    // is no part of it.
    EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(L"|1|+" + nines)})), 1);
    // The largest numbers of the range stay numbers.
    EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(std::wstring(308, L'9'))})), R8(Variant(std::wstring(308, L'9'))));

    // Value let of a text beyond the range, of an infinity and of a NaN: the term stays as it was.
    Ptr<IDispatch> set = NewSet(g.get());
    Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    Ptr<IDispatch> e = NewExpr(L"2+x", set.get());
    const double inf = HUGE_VAL;
    for (const Variant& v : {Variant(nines), Variant(L"1" + std::wstring(400, L'0') + Localized(L".5")), Variant(inf),
             Variant(-inf), Variant(std::nan(""))}) {
        SCOPED_TRACE(Narrow(Str(v).substr(0, 12)));
        EXPECT_TRUE(Fails(Try(e.get(), L"Value", DISPATCH_PROPERTYPUT, {v.raw()}), RuntimeErrorNumber(6), L"Korvel10"));
        EXPECT_EQ(Text(e.get()), L"2+x");
        EXPECT_TRUE(Fails(Try(x.get(), L"Value", DISPATCH_PROPERTYPUT, {v.raw()}), RuntimeErrorNumber(6), L"Korvel10"));
        EXPECT_EQ(R8(Call(x.get(), L"Value")), 0);
    }
    Call(set.get(), L"Delete");
}

// A long run of number characters answers at once, whatever the conversion makes of it.
TEST(Numbers, LongRunsOfNumberCharactersAnswer) {
    Ptr<IDispatch> g = Create(L"Global");
    std::wstring dots, commas, mixed;
    for (int i = 0; i < 500000; ++i) {
        dots += L"1.";
        commas += L",1";
        mixed += i % 7 ? L"1" : L".,";
    }
    for (const std::wstring& term : {dots, commas, mixed, std::wstring(4000000, L'0') + L"1", std::wstring(4000000, L'7')}) {
        Outcome o = TryCall(g.get(), L"Compute", {Variant(term)});
        EXPECT_TRUE(o.ok() || o.number != 0) << Narrow(term.substr(0, 12));
    }
    EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(std::wstring(4000000, L'0') + L"1")})), 1);
    EXPECT_TRUE(Fails(TryCall(g.get(), L"Compute", {Variant(std::wstring(4000000, L'7'))}), RuntimeErrorNumber(6), L"Korvel10"));
}

}  // namespace
