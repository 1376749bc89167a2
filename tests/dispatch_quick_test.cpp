// The typed quick handler of a member (arguments that already have the declared types) against
// the member table's way (the same call with arguments to convert or by reference): the same
// answers, the same errors, and the checks of every call before the body.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

void ExpectSameOutcome(const Outcome& quick, const Outcome& table, const char* what) {
    EXPECT_EQ(quick.hr, table.hr) << what;
    EXPECT_EQ(quick.number, table.number) << what;
    EXPECT_EQ(quick.source, table.source) << what;
    EXPECT_EQ(quick.description, table.description) << what;
    EXPECT_EQ(quick.value.vt(), table.value.vt()) << what;
    if (quick.value.vt() != VT_EMPTY && table.value.vt() == quick.value.vt()) {
        EXPECT_EQ(Str(quick.value), Str(table.value)) << what;
    }
}

struct Fixture {
    Ptr<IDispatch> global = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(global.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    Ptr<IDispatch> f = Create(L"Expression");
    Fixture() {
        Put(f.get(), L"EString", Variant(L"2*x+1"));
        Put(f.get(), L"VarSet", Variant(set.get()));
    }
    ~Fixture() { Call(set.get(), L"Delete"); }
};

TEST(QuickCalls, AnswerAsTheTableDoes) {
    BSTR term = SysAllocString(L"1+2*3");
    BSTR bad = SysAllocString(L"1/0");
    VARIANT byRefTerm{}, byRefBad{};
    byRefTerm.vt = byRefBad.vt = VT_BSTR | VT_BYREF;
    byRefTerm.pbstrVal = &term;
    byRefBad.pbstrVal = &bad;
    struct Case {
        const char* what;
        std::function<Outcome(Fixture&, bool quick)> run;
    } cases[] = {
        {"Compute of a term",
            [&](Fixture& t, bool quick) {
                return Try(t.global.get(), L"Compute", DISPATCH_METHOD, {quick ? Variant(L"1+2*3").raw() : byRefTerm});
            }},
        {"Compute that fails",
            [&](Fixture& t, bool quick) {
                return Try(t.global.get(), L"Compute", DISPATCH_METHOD, {quick ? Variant(L"1/0").raw() : byRefBad});
            }},
        {"Variable.Value let, then the function read",
            [](Fixture& t, bool quick) {
                Outcome let =
                    Try(t.x.get(), L"Value", DISPATCH_PROPERTYPUT, {quick ? Variant(2.0).raw() : Variant(int32_t(2)).raw()});
                if (!let.ok()) return let;
                return TryCall(t.f.get(), L"Value");
            }},
        {"Expression.Value let of a term's expression",
            [](Fixture& t, bool quick) {
                Outcome let =
                    Try(t.f.get(), L"Value", DISPATCH_PROPERTYPUT, {quick ? Variant(-2.0).raw() : Variant(int16_t(-2)).raw()});
                if (!let.ok()) return let;
                return TryCall(t.f.get(), L"EString");
            }},
        {"Value let of a deleted variable",
            [](Fixture& t, bool quick) {
                Call(t.x.get(), L"Delete");
                return Try(t.x.get(), L"Value", DISPATCH_PROPERTYPUT, {quick ? Variant(2.0).raw() : Variant(int32_t(2)).raw()});
            }},
    };
    for (const Case& c : cases) {
        Outcome quick, table;
        {
            Fixture t;
            quick = c.run(t, true);
        }
        {
            Fixture t;
            table = c.run(t, false);
        }
        ExpectSameOutcome(quick, table, c.what);
    }
    SysFreeString(term);
    SysFreeString(bad);
}

// The checks before the body run on the quick way too: a deleted object refuses its members, and
// the members flagged to answer still do (a message dropped by its queue keeps its Index).
TEST(QuickCalls, CheckBeforeTheBody) {
    Ptr<IDispatch> q = Create(L"Messages");
    Call(q.get(), L"Add", {Variant(L"hello")});
    Ptr<IDispatch> m = Obj(Call(q.get(), L"First"));
    const int32_t posted = I4(Call(q.get(), L"LastIndex"));
    EXPECT_EQ(I4(Call(m.get(), L"Index")), posted);
    Call(q.get(), L"Remove", {Variant(posted)});
    EXPECT_EQ(TryCall(m.get(), L"Message").number, qelErrAwaitTerm);
    EXPECT_EQ(I4(Call(m.get(), L"Index")), posted);
    EXPECT_TRUE(Call(m.get(), L"Deleted").raw().boolVal);

    Fixture t;
    Call(t.x.get(), L"Delete");
    Outcome get = TryCall(t.x.get(), L"Value");
    EXPECT_EQ(get.number, qelErrAwaitTerm);
    EXPECT_EQ(get.source, L"Korvel10.Variable");
}

}  // namespace
