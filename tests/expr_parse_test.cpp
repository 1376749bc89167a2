// Term parsing through IDispatch: the tree read back as text, its value, the parse errors,
// and Transform.
#include <gtest/gtest.h>
#include <cmath>
#include "cases/term_rows.h"
#include "support/areas/expr.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The set of the shared term cases.
class Terms : public testing::Test {
protected:
    // Each test gets a set of its own, added to the VarSets collection of a fresh Global and
    // filled from kTermSet: Add returns the new variable, whose Value is then put. Both pointers
    // stay in the fixture so that the objects live as long as the test.
    void SetUp() override {
        global_ = Create(L"Global");
        set_ = Obj(Call(Obj(Call(global_.get(), L"VarSets")).get(), L"Add"));
        for (auto [name, value] : kTermSet) Put(Obj(Call(set_.get(), L"Add", {Variant(name)})).get(), L"Value", Variant(value));
    }
    // Runs even when a test stops at a fatal assertion, so the set is deleted in that case too.
    void TearDown() override { Call(set_.get(), L"Delete"); }
    Ptr<IDispatch> global_, set_;
};

// Compares the text with c.text and not with the input, since reading a term back may give another
// spelling than the one put in. The value may differ by an absolute 1e-12.
TEST_F(Terms, ParseReadBackAndValue) {
    for (const auto& c : TermCases()) {
        SCOPED_TRACE(Narrow(c.term));
        Ptr<IDispatch> e = NewExpr(c.term, set_.get());
        EXPECT_EQ(Text(e.get()), c.text);
        EXPECT_NEAR(R8(Call(e.get(), L"Value")), c.value, 1e-12);
    }
}

TEST_F(Terms, BadTermsRaiseAndLeaveTheNumberZero) {
    for (const auto& c : BadTerms()) {
        SCOPED_TRACE(Narrow(c.term));
        // Starts from a good term, so the zero and the text "0" below show that the failed put
        // replaced the old term and did not just leave a new expression untouched.
        Ptr<IDispatch> e = NewExpr(L"x+1", set_.get());
        EXPECT_TRUE(Fails(SetEString(e.get(), c.term), c.number, c.source));
        EXPECT_EQ(R8(Call(e.get(), L"Value")), 0);
        EXPECT_EQ(Text(e.get()), L"0");
    }
}

TEST(Expression, NewAndClearedReadZeroAndKeepTheirSet) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> e = Create(L"Expression");
    EXPECT_EQ(R8(Call(e.get(), L"Value")), 0);
    EXPECT_EQ(Text(e.get()), L"0");
    // The pointer is read from the raw variant, because an expression without a set answers with a
    // null object.
    EXPECT_EQ(Call(e.get(), L"VarSet").raw().pdispVal, nullptr);
    Put(e.get(), L"VarSet", Variant(set.get()));
    ASSERT_TRUE(SetEString(e.get(), L"x+1").ok());
    Call(e.get(), L"Clear");
    EXPECT_EQ(Text(e.get()), L"0");
    // Clear drops the term only: the expression still returns the very same set object.
    EXPECT_EQ(Obj(Call(e.get(), L"VarSet")).get(), set.get());
    Put(e.get(), L"VarSet", Variant(static_cast<IDispatch*>(nullptr)));
    EXPECT_EQ(Call(e.get(), L"VarSet").raw().pdispVal, nullptr);
    // Only our VarSet objects are variable sets.
    Ptr<IDispatch> other = Create(L"Expression");
    Variant v(other.get());
    // An Expression is an object too, but of the wrong class, so the put by reference fails with
    // runtime error 13. The source expected here is the library's name without a class, unlike the
    // evaluation and Transform errors.
    EXPECT_TRUE(Fails(Try(e.get(), L"VarSet", DISPATCH_PROPERTYPUTREF, {v.raw()}), RuntimeErrorNumber(13), L"Korvel10"));
    Call(set.get(), L"Delete");
}

TEST(Expression, VarSetReachesEveryNode) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Put(Obj(Call(set.get(), L"Add", {Variant(L"x")})).get(), L"Value", Variant(2.0));
    // The term is parsed with no set, so its variables stay unresolved and the first evaluation
    // fails. With x = 2 the bracket is |2*(2-1)| = 2, raised to x gives 4, hence sin(2) + 4 once
    // the set is there.
    Ptr<IDispatch> e = NewExpr(L"SIN(x)+(|x*(x-1)|)^x");
    EXPECT_TRUE(Fails(TryCall(e.get(), L"Value"), qelErrBadCallContext, L"Korvel10.Expression"));
    Put(e.get(), L"VarSet", Variant(set.get()));
    EXPECT_NEAR(R8(Call(e.get(), L"Value")), std::sin(2.0) + 4, 1e-12);
    Call(set.get(), L"Delete");
}

// One call of Transform. An error of S_OK means that the call must succeed with result; otherwise
// result is left empty and not looked at.
struct TransformCase {
    Variant source;
    int32_t mode;
    Variant result;  // Empty: fails with error
    HRESULT error = S_OK;
};

// In the table, modes 0 and 1 take an operation code as a 32-bit integer and give its priority or
// its text: 5 gives 3 or "^". Modes 2, 3 and 4 take a text and give the code, priority or text of
// its first token: "12.5x" gives 14 in mode 2, "sin(x)+1" gives "sin" in mode 4. Other argument
// types and modes fail.
TEST(Expression, Transform) {
    const HRESULT bad = qelErrBadParam;
    const TransformCase cases[] = {
        {Variant(int32_t(5)), 1, Variant(L"^")},
        {Variant(int16_t(5)), 1, {}, bad},
        {Variant(int32_t(0)), 1, Variant(L"|")},
        {Variant(int32_t(6)), 1, Variant(L"SQR")},
        {Variant(int32_t(12)), 1, Variant(L"ATN")},
        {Variant(int32_t(15)), 1, Variant(L")")},
        {Variant(int32_t(16)), 1, Variant(L"(")},
        {Variant(int32_t(13)), 1, {}, bad},
        {Variant(int32_t(14)), 1, {}, bad},
        {Variant(int32_t(0)), 0, Variant(int32_t(0))},
        {Variant(int32_t(2)), 0, Variant(int32_t(1))},
        {Variant(int32_t(4)), 0, Variant(int32_t(2))},
        {Variant(int32_t(5)), 0, Variant(int32_t(3))},
        {Variant(int32_t(12)), 0, Variant(int32_t(4))},
        {Variant(int32_t(16)), 0, Variant(int32_t(5))},
        {Variant(int32_t(17)), 0, {}, bad},
        {Variant(int32_t(-1)), 0, {}, bad},
        {Variant(L"5"), 0, {}, bad},
        {Variant(2.0), 0, {}, bad},
        {Variant(L"sin(x)+1"), 4, Variant(L"sin")},
        {Variant(L"Cosx"), 4, Variant(L"Cos")},
        {Variant(L"co"), 4, Variant(L"c")},
        {Variant(L"(a)(b)"), 4, Variant(L"(a)")},
        {Variant(L"|(x)|+1"), 4, Variant(L"|(x)|")},
        {Variant(L"123abc"), 4, Variant(L"123")},
        {Variant(L"*x"), 4, Variant(L"*")},
        {Variant(L"12.5x"), 2, Variant(int32_t(14))},
        {Variant(L"^"), 2, Variant(int32_t(5))},
        {Variant(L"ATN"), 2, Variant(int32_t(12))},
        {Variant(L"+"), 3, Variant(int32_t(1))},
        {Variant(L")"), 3, Variant(int32_t(5))},
        {Variant(L"|x|"), 3, Variant(int32_t(0))},
        {Variant(L"|x"), 3, {}, qelErrBadValueDashes},
        {Variant(L"|(x|"), 3, {}, qelErrBadBrackets},
        {Variant(L"|x)|"), 2, {}, qelErrBadBrackets},
        {Variant(L"(x"), 2, {}, bad},
        {Variant(L""), 2, {}, bad},
        {Variant(L" x"), 2, {}, bad},
        {Variant(L"#"), 4, {}, bad},
        {Variant(int32_t(5)), 2, {}, bad},
        {Variant(L"x"), 5, {}, bad},
        {Variant(L"x"), -1, {}, bad},
    };
    Ptr<IDispatch> e = Create(L"Expression");
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(Str(c.source)) + " mode " + std::to_string(c.mode));
        Variant mode(c.mode);
        // Both flags are passed together, the way late-bound clients call a method whose result
        // they use.
        Outcome o = Try(e.get(), L"Transform", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {c.source.raw(), mode.raw()});
        if (c.error) {
            EXPECT_TRUE(Fails(o, c.error, L"Korvel10.Expression"));
        } else {
            ASSERT_TRUE(o.ok()) << Narrow(o.description);
            // The types are compared first, because the next line compares only texts, in which a
            // number and a string could look alike.
            EXPECT_EQ(o.value.vt(), c.result.vt());
            EXPECT_EQ(Str(o.value), Str(c.result));
        }
    }
}

}  // namespace
