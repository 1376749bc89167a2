// Deep terms and self-referring variables: the right value, or runtime error 28 for a variable
// that depends on itself, never a crash, in parsing, evaluation, text building and release.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <vector>
#include "expr/term.h"
#include "support/areas/expr.h"
#include "support/growth.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

std::wstring Repeat(const std::wstring& s, int n) {
    std::wstring out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Deep {
    std::wstring term;
    double value;
    std::wstring text;  // empty: not checked
};

TEST(Depth, DeepTermsParseEvaluateReadBackAndRelease) {
    const int n = 5000;
    const Deep cases[] = {
        // A long chain is a tree as deep as the chain is long.
        {L"1" + Repeat(L"+1", n - 1), double(n), L"1" + Repeat(L"+1", n - 1)},
        {L"2" + Repeat(L"-1", n - 1), double(2 - (n - 1)), {}},
        {Repeat(L"(", 2 * n) + L"7" + Repeat(L")", 2 * n), 7, L"7"},
        {Repeat(L"1+(", n) + L"0" + Repeat(L")", n), double(n), {}},
        {Repeat(L"SIN(", n) + L"0" + Repeat(L")", n), 0, Repeat(L"SIN", n) + L"0"},
        {Repeat(L"|(", n) + L"0-1" + Repeat(L")|", n), 1, {}},
    };
    Ptr<IDispatch> g = Create(L"Global");
    long before = LiveObjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.term.substr(0, 12)));
        {
            Ptr<IDispatch> e = NewExpr(c.term);
            EXPECT_EQ(R8(Call(e.get(), L"Value")), c.value);
            if (!c.text.empty()) {
                EXPECT_EQ(Text(e.get()), c.text);
            }
            EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(c.term)})), c.value);
            // A new term replaces the deep tree.
            ASSERT_TRUE(SetEString(e.get(), L"1").ok());
            ASSERT_TRUE(SetEString(e.get(), c.term).ok());
        }
        EXPECT_EQ(LiveObjects(), before);
    }
}

class Variables : public testing::Test {
protected:
    void SetUp() override {
        global_ = Create(L"Global");
        set_ = Obj(Call(Obj(Call(global_.get(), L"VarSets")).get(), L"Add"));
    }
    void TearDown() override { Call(set_.get(), L"Delete"); }
    void Define(const wchar_t* name, const std::wstring& term) {
        Ptr<IDispatch> v = Obj(Call(set_.get(), L"Item", {Variant(name)}));
        ASSERT_TRUE(SetEString(Obj(Call(v.get(), L"Expression")).get(), term).ok());
    }
    Outcome Value(const wchar_t* name) { return TryCall(Obj(Call(set_.get(), L"Item", {Variant(name)})).get(), L"Value"); }
    Ptr<IDispatch> global_, set_;
};

TEST_F(Variables, SelfReferenceEndsWithOutOfStackSpace) {
    Define(L"x", L"x+1");
    Define(L"a", L"b*2");
    Define(L"b", L"1+a");
    for (const wchar_t* name : {L"x", L"a", L"x"}) {
        Outcome o = Value(name);
        EXPECT_TRUE(Fails(o, RuntimeErrorNumber(28), L"Korvel10.Expression"));
        EXPECT_EQ(o.description, RuntimeDescription(28));
    }
    // The thread goes on normally.
    Define(L"x", L"41+1");
    EXPECT_EQ(R8(Value(L"x").value), 42);
}

TEST_F(Variables, ChainsOfVariablesGiveTheirValue) {
    // A referring to B referring to C ... each adds 1; the last is 1.
    const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i + 1 < letters.size(); ++i) {
        wchar_t name[2] = {letters[i], 0};
        Define(name, std::wstring(1, letters[i + 1]) + L"+1");
    }
    Define(L"z", L"1");
    EXPECT_EQ(R8(Value(L"A").value), double(letters.size()));
}

}  // namespace

namespace {

struct Deeper {
    const char* what;
    std::wstring term;
    double value;  // NaN: the term fails with runtime error 9
};

// Nothing walks a tree by recursion, so depth has no limit of its own: very deep and very long
// terms answer with their value (or the error the same term gives when short) in linear time.
TEST(Depth, VeryDeepAndLongTermsAnswer) {
    const double fails9 = std::numeric_limits<double>::quiet_NaN();
    const Deeper cases[] = {
        {"100,000 unary minus signs, failing as two do", Repeat(L"-", 100000) + L"1", fails9},
        {"two unary minus signs", L"--1", fails9},
        {"100,000 nested sums", Repeat(L"1+(", 100000) + L"1" + Repeat(L")", 100000), 100001},
        {"70,000 nested functions", Repeat(L"SIN(", 70000) + L"0" + Repeat(L")", 70000), 0},
        {"70,000 nested value dashes", Repeat(L"|(", 70000) + L"1" + Repeat(L")|", 70000), 1},
        {"60,000 products", Repeat(L"1*", 60000) + L"0", 0},
        {"a sum of 1,000,000 characters", L"1" + Repeat(L"+1", 499999), 500000},
        {"a sum of 4,000,000 characters", L"1" + Repeat(L"+1", 1999999), 2000000},
        {"2,000,000 brackets around the whole term", Repeat(L"(", 2000000) + L"7" + Repeat(L")", 2000000), 7},
    };
    Ptr<IDispatch> g = Create(L"Global");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<IDispatch> e = NewExpr(L"x+1");
        Outcome set = SetEString(e.get(), c.term);
        Outcome computed = TryCall(g.get(), L"Compute", {Variant(c.term)});
        if (std::isnan(c.value)) {
            EXPECT_TRUE(Fails(set, RuntimeErrorNumber(9), L"Korvel10"));
            EXPECT_TRUE(Fails(computed, RuntimeErrorNumber(9), L"Korvel10"));
            continue;
        }
        ASSERT_TRUE(set.ok()) << Narrow(set.description);
        EXPECT_EQ(R8(Call(e.get(), L"Value")), c.value);
        ASSERT_TRUE(computed.ok()) << Narrow(computed.description);
        EXPECT_EQ(R8(computed.value), c.value);
    }
}

TEST(Depth, DeepTermsReadBackTheirText) {
    const Deep cases[] = {
        {Repeat(L"SIN(", 50000) + L"0" + Repeat(L")", 50000), 0, Repeat(L"SIN", 50000) + L"0"},
        {L"1" + Repeat(L"+1", 200000), 200001, L"1" + Repeat(L"+1", 200000)},
        {Repeat(L"(", 2000000) + L"7" + Repeat(L")", 2000000), 7, L"7"},  // brackets around the whole nest no tree
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.term.substr(0, 12)));
        Ptr<IDispatch> e = NewExpr(c.term);
        EXPECT_EQ(R8(Call(e.get(), L"Value")), c.value);
        EXPECT_EQ(Text(e.get()), c.text);
    }
}

// Ten times the text takes about ten times as long to parse, measured against a control of the
// same text in the same rounds: what any parser does at least (the text copied into a string of
// the platform's, a node of the tree's size appended to a vector for each character). Both sizes
// are past the caches and take their memory fresh from the system, the control's too, so that
// both grow alike on a busy machine. Time growing with the square of the length would grow ten
// times as fast as the control's.
TEST(Depth, ParsingTimeGrowsLinearly) {
    struct Shape {
        const char* what;
        std::wstring (*make)(int n);  // a term of about n characters
    };
    const Shape shapes[] = {
        {"flat chain", [](int n) { return L"1" + Repeat(L"+1", n / 2); }},
        {"nested sums", [](int n) { return Repeat(L"1+(", n / 4) + L"1" + Repeat(L")", n / 4); }},
        {"nested functions", [](int n) { return Repeat(L"SIN(", n / 5) + L"1" + Repeat(L")", n / 5); }},
        {"groups in a chain", [](int n) { return L"0" + Repeat(L"+(|x-1|)*2,5", n / 12); }},
    };
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> e = NewExpr(L"1", set.get());
    volatile size_t kept = 0;  // what the control made, so that it is not optimised away
    for (const Shape& s : shapes) {
        const std::wstring terms[2] = {s.make(100000), s.make(1000000)};
        GrowthCheck check;
        check.member = [&](bool large) { SetEString(e.get(), terms[large]); };
        check.control = [&](bool large) {
            const std::wstring& t = terms[large];
            BSTR copy = SysAllocStringLen(t.data(), static_cast<UINT>(t.size()));
            std::vector<expr::TermNode> nodes;
            for (const wchar_t* c = copy; *c; ++c) nodes.push_back({*c, 0, 0});
            kept = nodes.size();
            SysFreeString(copy);
        };
        const GrowthFigures f = check.judge();
        std::printf(
            "%-18s parse 100,000 characters %8.3f ms, 1,000,000 characters %8.3f ms: ratio %5.1f; control %5.1f; "
            "excess %4.2f (%d measurement(s))\n",
            s.what, f.memberSmall * 1e3, f.memberLarge * 1e3, f.memberRatio(), f.controlRatio(), f.excess(), f.attempts);
        EXPECT_FALSE(check.superlinear(f)) << s.what << ": parsing grows " << f.excess() << " times as fast as the control";
    }
    Call(set.get(), L"Delete");
}

}  // namespace
