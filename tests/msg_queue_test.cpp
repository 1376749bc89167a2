// The message queue through IDispatch: posting indexes, positions, lookups, removal, the
// Message snapshots and the NewMessage event.
#include <gtest/gtest.h>
#include <climits>
#include "com/object.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "msg/messages.h"
#include "support/areas/msg_fakes.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

constexpr HRESULT kRt5 = RuntimeErrorNumber(5);
constexpr HRESULT kRt6 = RuntimeErrorNumber(6);
constexpr HRESULT kRt9 = RuntimeErrorNumber(9);

Variant Missing() { return Variant::missing(); }

// Posting indexes of the queue's records by position.
std::vector<int32_t> Indexes(IDispatch* q) {
    std::vector<int32_t> out;
    // Positions run from 1 to Count without gaps, whatever was removed; the False passed to Item
    // selects the position instead of the posting index.
    int32_t n = I4(Call(q, L"Count"));
    for (int32_t pos = 1; pos <= n; ++pos) out.push_back(I4(Call(Obj(Call(q, L"Item", {pos, false})).get(), L"Index")));
    return out;
}

// On a new queue the number in the text equals the posting index, so "m2" is the message with
// index 2. Tests that look up a text rely on this.
void Post(IDispatch* q, int n) {
    for (int i = 0; i < n; ++i) Call(q, L"Add", {Variant(L"m" + std::to_wstring(i))});
}

// DISP_E_EXCEPTION says that the call itself was dispatched and the member raised the error;
// number and source are then the details that came with it.
void ExpectError(const Outcome& o, HRESULT number, const wchar_t* source) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, number);
    EXPECT_EQ(o.source, source);
}

}  // namespace

// Posting indexes start at 0 and are not given out again after a removal, while positions close
// up. Each case runs its operations on a new queue and compares the indexes left, the count and
// the last index.
TEST(MessagesQueue, PostingIndexesAndPositions) {
    struct Op {
        enum { Add, RemoveIndex, RemovePos } kind;
        int32_t arg = 0;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<int32_t> indexes;
        // The index given out last, not that of the last record left. After three posts and the
        // removal of position 3 the queue holds 0 and 1, but this stays 2. A queue without posts
        // has -1.
        int32_t lastIndex;
    };
    const Case cases[] = {
        {"new queue", {}, {}, -1},
        {"first message", {{Op::Add}}, {0}, 0},
        {"remove the second of three", {{Op::Add}, {Op::Add}, {Op::Add}, {Op::RemoveIndex, 1}}, {0, 2}, 2},
        {"post after a removal", {{Op::Add}, {Op::Add}, {Op::Add}, {Op::RemoveIndex, 1}, {Op::Add}}, {0, 2, 3}, 3},
        {"remove by position", {{Op::Add}, {Op::Add}, {Op::Add}, {Op::RemovePos, 1}}, {1, 2}, 2},
        {"remove the last position", {{Op::Add}, {Op::Add}, {Op::Add}, {Op::RemovePos, 3}}, {0, 1}, 2},
        {"emptied queue keeps its numbering", {{Op::Add}, {Op::Add}, {Op::RemoveIndex, 0}, {Op::RemovePos, 1}}, {}, 1},
        {"emptied queue continues", {{Op::Add}, {Op::RemoveIndex, 0}, {Op::Add}}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<IDispatch> q = Create(L"Messages");
        for (const Op& op : c.ops) {
            // Remove's second argument says how the number is read: True for a posting index,
            // False for a position. In the case that removes index 0 and then position 1, the
            // second call hits the record with index 1, which has moved up.
            if (op.kind == Op::Add) Call(q.get(), L"Add", {Variant(L"x")});
            else Call(q.get(), L"Remove", {op.arg, op.kind == Op::RemoveIndex});
        }
        EXPECT_EQ(Indexes(q.get()), c.indexes);
        EXPECT_EQ(I4(Call(q.get(), L"Count")), static_cast<int32_t>(c.indexes.size()));
        EXPECT_EQ(I4(Call(q.get(), L"LastIndex")), c.lastIndex);
        for (int32_t i : c.indexes) EXPECT_TRUE(Call(q.get(), L"Exists", {i}).raw().boolVal);
        // The index after the last one has not been given out yet; for a new queue this asks for
        // -1 + 1 = 0.
        EXPECT_FALSE(Call(q.get(), L"Exists", {c.lastIndex + 1}).raw().boolVal);
    }
}

TEST(MessagesQueue, ItemByPostingIndexAndByPosition) {
    Ptr<IDispatch> q = Create(L"Messages");
    Post(q.get(), 3);
    // This leaves index 1 at position 1 and index 2 at position 2, so 0 and 3 are out of range in
    // both numberings.
    Call(q.get(), L"Remove", {int32_t(0)});
    // Default member with the posting index; position with PostingIndex False.
    Outcome byDefault = TryId(q.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant(int32_t(2)).raw()});
    ASSERT_TRUE(byDefault.ok());
    EXPECT_EQ(Str(Call(Obj(byDefault.value).get(), L"Message")), L"m2");
    EXPECT_EQ(I4(Call(Obj(Call(q.get(), L"Item", {int32_t(1), false})).get(), L"Index")), 1);
    EXPECT_EQ(I4(Call(Obj(Call(q.get(), L"First")).get(), L"Index")), 1);
    EXPECT_EQ(I4(Call(Obj(Call(q.get(), L"Last")).get(), L"Index")), 2);

    struct Bad {
        int32_t index;
        bool posting;
    };
    // In order: an index already removed, an index not yet posted, the position below the first,
    // the position past the count of 2, and a negative position. Item reports the same error for
    // each, unlike Remove, which tells such cases apart.
    for (Bad b : {Bad{0, true}, Bad{3, true}, Bad{0, false}, Bad{3, false}, Bad{-1, false}}) {
        SCOPED_TRACE(b.index);
        ExpectError(TryCall(q.get(), L"Item", {b.index, b.posting}), qelErrBadCall, L"Korvel10.Messages");
    }
    // Each call hands out a new snapshot.
    Variant a = Call(q.get(), L"Item", {int32_t(1)}), b = Call(q.get(), L"Item", {int32_t(1)});
    EXPECT_NE(a.raw().pdispVal, b.raw().pdispVal);
}

TEST(MessagesQueue, FirstLastAndRemoveErrors) {
    Ptr<IDispatch> q = Create(L"Messages");
    ExpectError(TryCall(q.get(), L"First"), qelErrBadCallContext, L"Korvel10.Messages");
    ExpectError(TryCall(q.get(), L"Last"), qelErrBadCallContext, L"Korvel10.Messages");
    // On an empty queue a posting index that is not found gives the library's bad call error. Once
    // the queue holds records, an unknown posting index gives runtime error 5 instead.
    ExpectError(TryCall(q.get(), L"Remove", {int32_t(0)}), qelErrBadCall, L"Korvel10.Messages");
    Post(q.get(), 2);
    struct Case {
        int32_t index;
        bool posting;
        HRESULT number;
    };
    // With two records, an unknown posting index gives runtime error 5, a position above the count
    // the library's bad call error, and a position below 1 runtime error 9. Callers can tell these
    // numbers apart, so the order of the checks in Remove matters.
    for (Case c :
        {Case{5, true, kRt5}, Case{-1, true, kRt5}, Case{3, false, qelErrBadCall}, Case{0, false, kRt9}, Case{-4, false, kRt9}}) {
        SCOPED_TRACE(c.index);
        Outcome o = TryCall(q.get(), L"Remove", {c.index, c.posting});
        EXPECT_EQ(o.number, c.number);
        // A refused removal must leave the records as they were.
        EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{0, 1}));
    }
}

TEST(MessagesQueue, AddRefusesEmptyMessagesAndNonArrayParams) {
    Ptr<IDispatch> q = Create(L"Messages");
    auto sink = Ptr<Sink>::adopt(new Sink);
    Connection conn(q.get(), guids::kEventsMessages, sink.get());
    ASSERT_TRUE(conn.ok);
    const Variant refused[] = {Variant::null(), Variant(), Variant(L"")};
    for (const Variant& m : refused) ExpectError(TryCall(q.get(), L"Add", {m}), qelErrBadCall, L"Korvel10.Messages");
    // The two missing arguments stand for source and destination, which puts the 5 in the place of
    // the parameters, where only an array is accepted.
    ExpectError(TryCall(q.get(), L"Add", {Variant(L"x"), Missing(), Missing(), Variant(int32_t(5))}), qelErrBadCall,
        L"Korvel10.Messages");
    EXPECT_EQ(I4(Call(q.get(), L"Count")), 0);
    // A refused message takes no posting index and raises no event. The accepted ones below
    // therefore start at 0.
    EXPECT_EQ(I4(Call(q.get(), L"LastIndex")), -1);
    EXPECT_TRUE(sink->received.empty());
    // Zero, a space and False are messages.
    for (const Variant& m : {Variant(int32_t(0)), Variant(L" "), Variant(false)}) Call(q.get(), L"Add", {m});
    EXPECT_EQ(sink->received, (std::vector<int32_t>{0, 1, 2}));
}

TEST(MessagesQueue, MessageHoldsTheRecordFields) {
    Ptr<IDispatch> q = Create(L"Messages");
    Ptr<IDispatch> obj = Create(L"Collection");
    double before = 0, after = 0;
    SYSTEMTIME st;
    GetLocalTime(&st);
    st.wMilliseconds = 0;
    SystemTimeToVariantTime(&st, &before);
    // Only the message is given, and it is an object. The record then has Null as source and
    // destination and an empty parameter array.
    Call(q.get(), L"Add", {Variant(obj.get())});
    // An array of Longs with bounds 2 to 4, handed out as Variants with the same bounds.
    SAFEARRAYBOUND bound{3, 2};
    // The bound names the element count first and the lower bound second: 3 elements from 2, so 2
    // to 4. The loop stores 20, 30 and 40.
    SAFEARRAY* sa = SafeArrayCreate(VT_I4, 1, &bound);
    for (LONG i = 2; i <= 4; ++i) {
        LONG v = i * 10;
        SafeArrayPutElement(sa, &i, &v);
    }
    Call(q.get(), L"Add", {Variant(L"change"), Variant(obj.get()), Variant(L"7"), Variant::array(sa, VT_I4)});
    GetLocalTime(&st);
    SystemTimeToVariantTime(&st, &after);

    Ptr<IDispatch> first = Obj(Call(q.get(), L"Item", {int32_t(0)}));
    EXPECT_EQ(Call(first.get(), L"Message").raw().pdispVal, obj.get());
    EXPECT_EQ(Call(first.get(), L"Source").vt(), VT_NULL);
    EXPECT_EQ(Call(first.get(), L"Destination").vt(), VT_NULL);
    Variant none = Call(first.get(), L"Parameters");
    ASSERT_EQ(none.vt(), VT_ARRAY | VT_VARIANT);
    // Both start at a value that is not expected, so a bound call that fails cannot pass for the
    // result. Bounds 0 to -1 describe an array without elements.
    LONG lb = 1, ub = 1;
    SafeArrayGetLBound(none.raw().parray, 1, &lb);
    SafeArrayGetUBound(none.raw().parray, 1, &ub);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, -1);
    Variant time = Call(first.get(), L"Time");
    ASSERT_EQ(time.vt(), VT_DATE);
    EXPECT_GE(time.raw().date, before);
    // Dates count in days, so 1.0 / 86400 allows one second.
    EXPECT_LE(time.raw().date, after + 1.0 / 86400);
    EXPECT_EQ(Call(first.get(), L"Parent").raw().pdispVal, q.get());

    Ptr<IDispatch> second = Obj(Call(q.get(), L"Last"));
    EXPECT_EQ(Str(Call(second.get(), L"Message")), L"change");
    EXPECT_EQ(Call(second.get(), L"Source").raw().pdispVal, obj.get());
    EXPECT_EQ(Str(Call(second.get(), L"Destination")), L"7");
    Variant params = Call(second.get(), L"Parameters");
    ASSERT_EQ(params.vt(), VT_ARRAY | VT_VARIANT);
    SafeArrayGetLBound(params.raw().parray, 1, &lb);
    SafeArrayGetUBound(params.raw().parray, 1, &ub);
    EXPECT_EQ(lb, 2);
    EXPECT_EQ(ub, 4);
    // The middle element, 3 * 10 = 30. The array now holds Variants, but each element read keeps
    // its type Long.
    LONG at = 3;
    Variant e;
    SafeArrayGetElement(params.raw().parray, &at, e.ptr());
    EXPECT_EQ(e.vt(), VT_I4);
    EXPECT_EQ(e.raw().lVal, 30);
}

// A snapshot stays usable after its record is removed, but only for Index and Deleted; the members
// listed in the loop raise an error, Delete among them. Removal through the queue and through
// another snapshot count alike.
TEST(MessagesQueue, SnapshotsOutliveTheirRecord) {
    Ptr<IDispatch> q = Create(L"Messages");
    Post(q.get(), 3);
    Ptr<IDispatch> m = Obj(Call(q.get(), L"Item", {int32_t(1)}));
    Ptr<IDispatch> twin = Obj(Call(q.get(), L"Item", {int32_t(1)}));
    EXPECT_FALSE(Call(m.get(), L"Deleted").raw().boolVal);
    Call(q.get(), L"Remove", {int32_t(1)});
    EXPECT_TRUE(Call(m.get(), L"Deleted").raw().boolVal);
    EXPECT_EQ(I4(Call(m.get(), L"Index")), 1);
    for (const wchar_t* member : {L"Message", L"Time", L"Source", L"Destination", L"Parameters", L"Parent", L"Delete"}) {
        SCOPED_TRACE(std::string(member, member + wcslen(member)));
        ExpectError(TryCall(m.get(), member), qelErrAwaitTerm, L"Korvel10.Message");
    }

    // Delete removes the record once; other snapshots of it count as deleted too.
    Ptr<IDispatch> d = Obj(Call(q.get(), L"Item", {int32_t(2)}));
    Ptr<IDispatch> d2 = Obj(Call(q.get(), L"Item", {int32_t(2)}));
    Call(d.get(), L"Delete");
    // Index 1 was removed through the queue and index 2 through the snapshot, so only 0 is left.
    EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{0}));
    EXPECT_TRUE(Call(d2.get(), L"Deleted").raw().boolVal);
    ExpectError(TryCall(d.get(), L"Delete"), qelErrAwaitTerm, L"Korvel10.Message");
    ExpectError(TryCall(d2.get(), L"Delete"), qelErrAwaitTerm, L"Korvel10.Message");
    EXPECT_EQ(I4(Call(d.get(), L"Index")), 2);
}

TEST(MessagesQueue, EnumeratesASnapshotInPostingOrder) {
    Ptr<IDispatch> q = Create(L"Messages");
    Post(q.get(), 4);
    Call(q.get(), L"Remove", {int32_t(1)});
    Outcome e = TryId(q.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    ASSERT_TRUE(e.ok());
    Ptr<IEnumVARIANT> en;
    // The enumerator arrives as IUnknown and has to be asked for IEnumVARIANT; if that fails, en
    // stays empty and the next check stops the test.
    e.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, en.putVoid());
    ASSERT_TRUE(en);
    Call(q.get(), L"Remove", {int32_t(3)});  // after the snapshot was taken
    std::vector<int32_t> seen;
    std::vector<bool> deleted;
    for (;;) {
        Variant item;
        ULONG got = 0;
        // Next gives S_OK only when it delivers the one item asked for, so the end of the list
        // leaves the loop.
        if (en->Next(1, item.ptr(), &got) != S_OK) break;
        seen.push_back(I4(Call(item.raw().pdispVal, L"Index")));
        deleted.push_back(Call(item.raw().pdispVal, L"Deleted").raw().boolVal != VARIANT_FALSE);
    }
    // The posts gave 0 to 3, and 1 was gone before the enumerator was made. Index 3 was removed
    // afterwards: it is still delivered, but its message reports itself as deleted.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(deleted, (std::vector<bool>{false, false, true}));
}

TEST(MessagesQueue, PostingPastTheLargestIndexOverflows) {
    Ptr<msg::Messages> q = com::New<msg::Messages>();
    // The next message gets exactly the number passed here, 2147483646, and the one after it is
    // refused with runtime error 6. INT32_MAX itself is therefore not given out.
    q->ContinueNumbering(INT32_MAX - 1);
    Call(q->disp(), L"Add", {Variant(L"last")});
    EXPECT_EQ(I4(Call(q->disp(), L"LastIndex")), INT32_MAX - 1);
    Outcome o = TryCall(q->disp(), L"Add", {Variant(L"one too many")});
    EXPECT_EQ(o.number, kRt6);
    // The overflow must be found before anything is stored: count and last index stay as they
    // were.
    EXPECT_EQ(I4(Call(q->disp(), L"Count")), 1);
    EXPECT_EQ(I4(Call(q->disp(), L"LastIndex")), INT32_MAX - 1);
}

TEST(MessagesEvents, RaisedAfterTheRecordIsStoredToEverySink) {
    Ptr<IDispatch> q = Create(L"Messages");
    auto a = Ptr<Sink>::adopt(new Sink), b = Ptr<Sink>::adopt(new Sink);
    std::vector<bool> storedWhenRaised;
    // The handler looks the index up while Add is still running, so the record has to be in the
    // queue before the event is raised.
    a->onEvent = [&](int32_t index) { storedWhenRaised.push_back(Call(q.get(), L"Exists", {index}).raw().boolVal != 0); };
    Connection ca(q.get(), guids::kEventsMessages, a.get()), cb(q.get(), guids::kEventsMessages, b.get());
    ASSERT_TRUE(ca.ok && cb.ok);
    Post(q.get(), 2);
    EXPECT_EQ(a->received, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(b->received, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(storedWhenRaised, (std::vector<bool>{true, true}));
}

TEST(MessagesEvents, HandlerThatDeletesTheNewMessageLeavesTheQueueAsBefore) {
    Ptr<IDispatch> q = Create(L"Messages");
    // Posted before the sink is connected, so these two do not reach the handler and stay.
    Post(q.get(), 2);
    auto sink = Ptr<Sink>::adopt(new Sink);
    // The record is gone by the time the event returns to Add, so Add must complete without it.
    // The index is used up all the same: the last index is 2 although the queue holds 0 and 1.
    sink->onEvent = [&](int32_t index) { Call(Obj(Call(q.get(), L"Item", {index})).get(), L"Delete"); };
    Connection c(q.get(), guids::kEventsMessages, sink.get());
    Call(q.get(), L"Add", {Variant(L"gone")});
    EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(I4(Call(q.get(), L"LastIndex")), 2);
}

TEST(MessagesEvents, HandlersMayPostAgainNested) {
    Ptr<IDispatch> q = Create(L"Messages");
    auto sink = Ptr<Sink>::adopt(new Sink);
    std::vector<int32_t> countsSeen;
    // The handler posts from inside the event, so the calls nest: index 0 sees a count of 1 and
    // posts, index 1 sees 2 and posts, index 2 sees 3 and stops. The count is noted before the
    // nested post; otherwise the numbers would come out differently.
    sink->onEvent = [&](int32_t index) {
        countsSeen.push_back(I4(Call(q.get(), L"Count")));
        // The limit ends the nesting; without it each reply would raise another event.
        if (index < 2) Call(q.get(), L"Add", {Variant(L"reply")});
    };
    Connection c(q.get(), guids::kEventsMessages, sink.get());
    Call(q.get(), L"Add", {Variant(L"first")});
    EXPECT_EQ(sink->received, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(countsSeen, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Indexes(q.get()), (std::vector<int32_t>{0, 1, 2}));
}
