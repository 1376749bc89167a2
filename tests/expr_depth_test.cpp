// Deep terms and self-referring variables: the right value or runtime error 28, never a crash,
// in parsing, evaluation, text building and release.
#include <gtest/gtest.h>
#include "expr_support.h"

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
