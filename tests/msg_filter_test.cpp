// Messages and GetMessages: which records match which criteria, copying and moving.
#include <gtest/gtest.h>
#include "frame/errors.h"
#include "frame/guids.h"
#include "support/areas/msg_fakes.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Checks which posted records a Messages queue selects, and what copying with Messages and moving
// with GetMessages do to the queue. The Filters fixture posts eight records whose posting indexes,
// 0 to 7, are what the tests compare. Filter passes the criteria in the order message, source,
// destination, params and time, where M fills a place left out. Indexes then reads the posting
// indexes of the resulting queue. Changing or reordering a posted record shifts the expected lists
// of several tests.
Variant M() { return Variant::missing(); }

// An array of Variants with lower bound lb.
Variant VarArray(std::initializer_list<Variant> items, LONG lb = 0) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, lb, static_cast<ULONG>(items.size()));
    // Element numbers start at the lower bound: with lb 1 a single element is number 1, not 0.
    LONG i = lb;
    for (const Variant& v : items) {
        // Puts a copy into the array, so the caller's values stay their own. The cast is needed
        // because the function takes a non-const pointer.
        SafeArrayPutElement(sa, &i, const_cast<VARIANT*>(v.ptr()));
        ++i;
    }
    return Variant::array(sa, VT_VARIANT);
}

// An array whose element type is Long itself, for comparison with arrays of Variants that hold the
// same numbers.
Variant LongArray(std::initializer_list<LONG> items) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(items.size()));
    LONG i = 0;
    for (LONG v : items) {
        SafeArrayPutElement(sa, &i, &v);
        ++i;
    }
    return Variant::array(sa, VT_I4);
}

std::vector<int32_t> Indexes(IDispatch* q) {
    std::vector<int32_t> out;
    int32_t n = I4(Call(q, L"Count"));
    // With false as second argument Item takes a position from 1 to Count. With one argument, as
    // elsewhere in these tests, it takes the posting index, which has gaps once records were moved
    // out.
    for (int32_t pos = 1; pos <= n; ++pos) out.push_back(I4(Call(Obj(Call(q, L"Item", {pos, false})).get(), L"Index")));
    return out;
}

// Messages/GetMessages with raw arguments (missing ones as DISP_E_PARAMNOTFOUND).
Outcome Filter(IDispatch* q, const wchar_t* member, std::initializer_list<Variant> criteria) {
    std::vector<VARIANT> raw;
    // Shallow copies that own nothing, so the criteria must outlive the call and the copies are
    // not cleared.
    for (const Variant& v : criteria) raw.push_back(v.raw());
    // Both flags together, as a client asks when it wants the value of a member that may be a
    // method or a property.
    return Try(q, member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw);
}

class Filters : public testing::Test {
protected:
    void SetUp() override {
        q = Create(L"Messages");
        // The two collections serve only as distinct objects; what they contain plays no part.
        a = Create(L"Collection");
        b = Create(L"Collection");
        // Posting index: message, source, destination, params.
        Add({Variant(L"change"), Variant(a.get()), Variant(L"7")});                                                        // 0
        Add({Variant(L"change"), Variant(b.get()), Variant(L"8")});                                                        // 1
        // This record and the next differ only in the type of the number 1, Integer here and Long
        // there.
        Add({Variant(int16_t(1))});                                                                                        // 2
        Add({Variant(int32_t(1))});                                                                                        // 3
        Add({Variant(L"change"), M(), Variant(L"7"), VarArray({Variant(int16_t(1)), Variant(L"a")})});                     // 4
        // Source is Nothing, an object reference without an object, which must stay distinct from
        // the Null of a source not given.
        Add({Variant(L"other"), Variant(static_cast<IDispatch*>(nullptr)), M(), LongArray({1, 2})});                       // 5
        Add({Variant(L"Change"), Variant(a.get()), Variant(int32_t(7)), VarArray({Variant(int32_t(1)), Variant(L"a")})});  // 6
        // Gives Null explicitly as source, which must match like a source left out. Its params
        // array starts at 1, so it differs from an array with the same element that starts at 0.
        Add({Variant(a.get()), Variant::null(), Variant(L"7"), VarArray({Variant(L"a")}, 1)});                             // 7
    }
    void Add(std::initializer_list<Variant> args) {
        std::vector<VARIANT> raw;
        for (const Variant& v : args) raw.push_back(v.raw());
        // A failed assertion leaves only this helper, so SetUp would carry on and later indexes
        // would be off by one.
        ASSERT_TRUE(Try(q.get(), L"Add", DISPATCH_METHOD, raw).ok());
    }
    Ptr<IDispatch> q, a, b;
};

}  // namespace

TEST_F(Filters, CriteriaSelectTheMatchingRecordsInPostingOrder) {
    // Params of Doubles, Dates and Booleans: records that differ in one element only.
    Add({Variant(L"typed"), Variant(b.get()), M(), VarArray({Variant(2.5), Variant::date(45000.5), Variant(true)})});   // 8
    // A quarter of a day, six hours, before the Date of record 8; the other elements are equal.
    Add({Variant(L"typed"), Variant(b.get()), M(), VarArray({Variant(2.5), Variant::date(45000.25), Variant(true)})});  // 9
    Add({Variant(L"typed"), Variant(b.get()), M(), VarArray({Variant(2.5), Variant::date(45000.5), Variant(false)})});  // 10
    Add({Variant(L"typed"), Variant(b.get()), M(), VarArray({Variant(2.25), Variant::date(45000.5), Variant(true)})});  // 11
    struct Case {
        const char* name;
        std::initializer_list<Variant> criteria;  // Message, Source, Destination, Params
        std::vector<int32_t> expected;
    };
    // Message, source and destination must agree in type as well as value, and strings in letter
    // case. Elements of params compare by value across number types: Integer 1 and Double 2.0
    // match the Longs 1 and 2 of record 5. A string still never equals a number there, and the
    // bounds of the arrays must agree. An empty array selects the records posted without params.
    const Case cases[] = {
        {"message string, binary", {Variant(L"change")}, {0, 1, 4}},
        {"other letter case", {Variant(L"CHANGE")}, {}},
        {"Long 1 is not Integer 1", {Variant(int32_t(1))}, {3}},
        {"Integer 1 is not Long 1", {Variant(int16_t(1))}, {2}},
        {"a string never matches a number", {Variant(L"1")}, {}},
        {"message object by identity", {Variant(a.get())}, {7}},
        {"source object", {M(), Variant(a.get())}, {0, 6}},
        {"source not given is Null", {M(), Variant::null()}, {2, 3, 4, 7}},
        {"source Nothing", {M(), Variant(static_cast<IDispatch*>(nullptr))}, {5}},
        {"destination string", {M(), M(), Variant(L"7")}, {0, 4, 7}},
        {"destination Long 7", {M(), M(), Variant(int32_t(7))}, {6}},
        {"every criterion must hold", {Variant(L"change"), M(), Variant(L"7")}, {0, 4}},
        {"params: elements compare as values", {M(), M(), M(), VarArray({Variant(int32_t(1)), Variant(L"a")})}, {4, 6}},
        {"params: empty array", {M(), M(), M(), VarArray({})}, {0, 1, 2, 3}},
        {"params: Long array against Variants", {M(), M(), M(), VarArray({Variant(int16_t(1)), Variant(2.0)})}, {5}},
        {"params: typed criterion array", {M(), M(), M(), LongArray({1, 2})}, {5}},
        {"params: other bounds", {M(), M(), M(), VarArray({Variant(L"a")})}, {}},
        {"params: same bounds", {M(), M(), M(), VarArray({Variant(L"a")}, 1)}, {7}},
        {"params: string element against number", {M(), M(), M(), VarArray({Variant(L"1"), Variant(L"a")})}, {}},
        {"params: Double, Date and Boolean exactly",
            {M(), M(), M(), VarArray({Variant(2.5), Variant::date(45000.5), Variant(true)})}, {8}},
        {"params: a Date six hours apart", {M(), M(), M(), VarArray({Variant(2.5), Variant::date(45000.25), Variant(true)})},
            {9}},
        {"params: Boolean False", {M(), M(), M(), VarArray({Variant(2.5), Variant::date(45000.5), Variant(false)})}, {10}},
        {"params: another Double", {M(), M(), M(), VarArray({Variant(2.25), Variant::date(45000.5), Variant(true)})}, {11}},
        {"params: a Date equals its Double as a value",
            {M(), M(), M(), VarArray({Variant(2.5), Variant(45000.5), Variant(true)})}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Filter(q.get(), L"Messages", c.criteria);
        // Stops here on an error, since the next line needs the queue in the result.
        ASSERT_TRUE(o.ok()) << std::string(o.description.begin(), o.description.end());
        EXPECT_EQ(Indexes(Obj(o.value).get()), c.expected);
    }
    // Eight records from SetUp and four from this test: selecting with Messages took none away.
    EXPECT_EQ(I4(Call(q.get(), L"Count")), 12);
}

TEST_F(Filters, TimeCriterionMatchesExactly) {
    Variant t = Call(Obj(Call(q.get(), L"Item", {int32_t(3)})).get(), L"Time");
    Outcome same = Filter(q.get(), L"Messages", {M(), M(), M(), M(), t});
    ASSERT_TRUE(same.ok());
    std::vector<int32_t> got = Indexes(Obj(same.value).get());
    // Records posted in quick succession may carry the same time, so the test asks only that
    // record 3 is among those found.
    EXPECT_NE(std::find(got.begin(), got.end(), 3), got.end());
    // A Date counts in days, so 1/86400 adds one second. That is enough to match nothing, which
    // shows that the time is not compared as a range or lower limit.
    Outcome later = Filter(q.get(), L"Messages", {M(), M(), M(), M(), Variant::date(t.raw().date + 1.0 / 86400)});
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(I4(Call(Obj(later.value).get(), L"Count")), 0);
}

TEST_F(Filters, GetMessagesMovesAndBothQueuesContinueTheNumbering) {
    auto sink = Ptr<Sink>::adopt(new Sink);
    Connection conn(q.get(), guids::kEventsMessages, sink.get());
    // Records 0, 1 and 4 have this message, but record 1 goes to "8", so 0 and 4 are moved.
    Outcome o = Filter(q.get(), L"GetMessages", {Variant(L"change"), M(), Variant(L"7")});
    ASSERT_TRUE(o.ok());
    Ptr<IDispatch> moved = Obj(o.value);
    EXPECT_EQ(Indexes(moved.get()), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
    // The new queue takes over the last index 7, although its highest record is 4. The next
    // message added to it therefore gets 8 and cannot repeat an index of the old queue.
    EXPECT_EQ(I4(Call(moved.get(), L"LastIndex")), 7);
    EXPECT_EQ(I4(Call(q.get(), L"LastIndex")), 7);
    // The moved records keep their fields; the new queue has no subscribers.
    Ptr<IDispatch> m = Obj(Call(moved.get(), L"Item", {int32_t(0)}));
    EXPECT_EQ(Call(m.get(), L"Source").raw().pdispVal, a.get());
    // A moved record belongs to its new queue.
    EXPECT_EQ(Call(m.get(), L"Parent").raw().pdispVal, moved.get());
    Call(moved.get(), L"Add", {Variant(L"next")});
    EXPECT_EQ(I4(Call(moved.get(), L"LastIndex")), 8);
    // The sink is connected to the old queue only; neither the move nor the Add to the new queue
    // may reach it.
    EXPECT_TRUE(sink->received.empty());
    // A message fetched from the old queue before the move counts as deleted.
    Outcome again = Filter(q.get(), L"GetMessages", {Variant(int32_t(1))});
    ASSERT_TRUE(again.ok());
    // Long 1 selects record 3 and not record 2, which holds Integer 1.
    EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{1, 2, 5, 6, 7}));
}

TEST_F(Filters, CopiesLeaveTheQueueAndShareObjectReferences) {
    Ptr<IDispatch> before = Obj(Call(q.get(), L"Item", {int32_t(0)}));
    Outcome o = Filter(q.get(), L"Messages", {M(), Variant(a.get())});
    ASSERT_TRUE(o.ok());
    Ptr<IDispatch> copy = Obj(o.value);
    // Removing record 0 from the copy must not touch the queue: the record fetched earlier is not
    // marked as deleted, and index 0 still exists there.
    Call(copy.get(), L"Remove", {int32_t(0)});
    EXPECT_FALSE(Call(before.get(), L"Deleted").raw().boolVal);
    EXPECT_TRUE(Call(q.get(), L"Exists", {int32_t(0)}).raw().boolVal);
    // The copied record refers to the same source object, compared by pointer, and not to a
    // duplicate of it.
    EXPECT_EQ(Call(Obj(Call(copy.get(), L"Item", {int32_t(6)})).get(), L"Source").raw().pdispVal, a.get());
}

TEST_F(Filters, RefusedWithoutCriterionOrWithNonArrayParams) {
    for (const wchar_t* member : {L"Messages", L"GetMessages"}) {
        // The three refused forms are no criterion at all, a string as params, and a number as
        // params. The last also has a valid message criterion, so one good criterion does not
        // excuse a bad one.
        for (auto criteria : {std::initializer_list<Variant>{}, std::initializer_list<Variant>{M(), M(), M(), Variant(L"x")},
                 std::initializer_list<Variant>{Variant(L"change"), M(), M(), Variant(int32_t(1))}}) {
            Outcome o = Filter(q.get(), member, criteria);
            EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(o.number, qelErrBadCall);
            EXPECT_EQ(o.source, L"Korvel10.Messages");
        }
    }
    // A refused GetMessages must not have moved anything before it failed.
    EXPECT_EQ(I4(Call(q.get(), L"Count")), 8);
}
