// Live ranges of QelVariant through IDispatch: connecting in character and byte coordinates,
// refresh from the parent and take-over from a range, clipping, the Change order of the
// cascades in flat and nested trees, handlers that write or disconnect during a cascade,
// refused connections, disconnection and destruction in every order, and two apartment
// threads with trees of their own.
#include <gtest/gtest.h>
#include <atomic>
#include <climits>
#include <functional>
#include <thread>
#include "support/areas/data.h"
#include "frame/errors.h"
#include "frame/state.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Exercises buffers that act as live windows onto another buffer, through IDispatch alone. Most
// tests build a small tree from a parent buffer and ranges over it, write to one node and then
// compare the text, RangeStart and RangeLength of the nodes with expected values. Tests about
// notification attach sinks that append to one shared log, so a single vector comparison checks
// both which buffers reported a change and in which order. Refused calls are compared by error
// number and are followed by checks that texts and connections are as before. The last test
// repeats the writes on two threads at once, each with its own tree.
constexpr const wchar_t* kSource = L"Korvel10.QelVariant";

// Passes only for an error raised by the object itself: the HRESULT has to be DISP_E_EXCEPTION,
// with the number and the source taken from the exception. A binding failure such as
// DISP_E_TYPEMISMATCH does not satisfy it.
void ExpectError(const Outcome& o, HRESULT number) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, number);
    EXPECT_EQ(o.source, kSource);
}

// Returns the Outcome instead of failing the test, so the same helper serves connections that must
// succeed and those that must be refused. With bytes left false, start and length count characters
// as the range's own StringType defines them.
Outcome Connect(IDispatch* range, IDispatch* parent, int32_t start, int32_t length, bool bytes = false) {
    return TryCall(range, L"ConnectAsRange", {Variant(parent), start, length, bytes});
}

std::wstring Text(IDispatch* b) { return Str(Call(b, L"DataString")); }
int32_t Start(IDispatch* b) { return I4(Call(b, L"RangeStart")); }
int32_t Length(IDispatch* b) { return I4(Call(b, L"RangeLength")); }
bool IsRange(IDispatch* b) { return Call(b, L"IsRange").raw().boolVal != VARIANT_FALSE; }
void SetText(IDispatch* b, const std::wstring& t) { Put(b, L"DataString", Variant(std::wstring_view(t))); }

// Calls the put with the raw argument list in declaration order, the two indexes first and the new
// value last. The Variants are named locals because they own what the raw VARIANTs refer to and
// have to outlive the call.
Outcome PutRangeString(IDispatch* b, int32_t start, int32_t length, const std::wstring& t) {
    Variant v{std::wstring_view(t)};
    Variant s(start), l(length);
    return Try(b, L"RangeString", DISPATCH_PROPERTYPUT, {s.raw(), l.raw(), v.raw()});
}

// Gives a new buffer that is already connected to the parent. It is for setups where the
// connection has to work; refusals go through Connect or TryCall, which hand back the error.
Ptr<IDispatch> RangeOf(IDispatch* parent, int32_t start, int32_t length) { return Obj(Call(parent, L"Range", {start, length})); }

}  // namespace

TEST(DataRange, ConnectedRangeFollowsItsParent) {
    // One row is a connection, an action on either side of it and the state of both buffers
    // afterwards. The expected start and length are written out because clipping can change them:
    // with the parent emptied, a window at 3 with length 2 ends up at 1 with length 0.
    struct Case {
        const char* name;
        std::wstring parent;
        int32_t start, length;
        std::function<void(IDispatch* p, IDispatch* r)> act;
        std::wstring parentAfter, rangeAfter;
        int32_t startAfter, lengthAfter;
    };
    // A window is a fixed position in the parent, not a marker that moves with the text. Replacing
    // "A" by "__" in front of a window at 5 leaves it at 5, so it shows "DE" where it showed "EF".
    // A write to the range itself does resize it: "xyz" over "CD" makes the length 3.
    const Case cases[] = {
        {"connected", L"ABCDEFGHIJ", 3, 2, [](IDispatch*, IDispatch*) {}, L"ABCDEFGHIJ", L"CD", 3, 2},
        {"range write splices into the parent", L"ABCDEFGHIJ", 3, 2, [](IDispatch*, IDispatch* r) { SetText(r, L"xyz"); },
            L"ABxyzEFGHIJ", L"xyz", 3, 3},
        {"range emptied", L"ABCDEFGHIJ", 3, 2, [](IDispatch*, IDispatch* r) { SetText(r, L""); }, L"ABEFGHIJ", L"", 3, 0},
        {"parent shrinks: clipped", L"ABCDEFGHIJ", 3, 2, [](IDispatch* p, IDispatch*) { SetText(p, L"abc"); }, L"abc", L"c", 3,
            1},
        {"parent grows again: keeps its clipped length", L"ABCDEFGHIJ", 3, 2,
            [](IDispatch* p, IDispatch*) {
                // Three characters leave only position 3 inside the window, so its length drops
                // from 2 to 1 and it shows "c".
                SetText(p, L"abc");
                // Position 4 exists again after this write, but the length stays 1: clipping is
                // permanent, and the range does not remember the length it was connected with.
                SetText(p, L"abcdefgh");
            },
            L"abcdefgh", L"c", 3, 1},
        {"parent emptied", L"ABCDEFGHIJ", 3, 2, [](IDispatch* p, IDispatch*) { SetText(p, L""); }, L"", L"", 1, 0},
        {"empty stretch behind the end", L"AB", 3, 0, [](IDispatch* p, IDispatch*) { SetText(p, L"XY"); }, L"XY", L"", 2, 0},
        {"parent splice before the window: the window stays", L"ABCDEFGHIJ", 5, 2,
            [](IDispatch* p, IDispatch*) { ASSERT_TRUE(PutRangeString(p, 1, 1, L"__").ok()); }, L"__BCDEFGHIJ", L"DE", 5, 2},
        {"parent DataByte inside the window", L"ABCDEFGHIJ", 3, 2,
            [](IDispatch* p, IDispatch*) { Put(p, L"DataByte", Variant(uint8_t('z')), {4}); }, L"ABCzEFGHIJ", L"Cz", 3, 2},
        {"range insertion at its start", L"ABCDEFGHIJ", 3, 0, [](IDispatch*, IDispatch* r) { SetText(r, L"++"); },
            L"AB++CDEFGHIJ", L"++", 3, 2},
        // Windows longer than a word: a change of one byte keeps the length, and is not lost.
        {"parent DataByte in the first word of a long window", L"ABCDEFGHIJKLMNOPQRST", 3, 12,
            [](IDispatch* p, IDispatch*) { Put(p, L"DataByte", Variant(uint8_t('z')), {6}); }, L"ABCDEzGHIJKLMNOPQRST",
            L"CDEzGHIJKLMN", 3, 12},
        {"parent DataByte in the second word of a long window", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, 20,
            [](IDispatch* p, IDispatch*) { Put(p, L"DataByte", Variant(uint8_t('z')), {14}); }, L"ABCDEFGHIJKLMzOPQRSTUVWXYZ",
            L"CDEFGHIJKLMzOPQRSTUV", 3, 20},
        {"parent written again with its own text: a long window stays", L"ABCDEFGHIJKLMNOPQRST", 3, 12,
            [](IDispatch* p, IDispatch*) { SetText(p, L"ABCDEFGHIJKLMNOPQRST"); }, L"ABCDEFGHIJKLMNOPQRST", L"CDEFGHIJKLMN", 3,
            12},
        {"range written with as many other bytes", L"ABCDEFGHIJKLMNOPQRST", 3, 12,
            [](IDispatch*, IDispatch* r) { SetText(r, L"CDEFGHIJKLMn"); }, L"ABCDEFGHIJKLMnOPQRST", L"CDEFGHIJKLMn", 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<IDispatch> p = NewBuffer(c.parent), r = NewBuffer();
        // Connecting has to succeed before the action runs; ASSERT leaves the test here, since the
        // expectations below mean nothing for an unconnected buffer.
        ASSERT_TRUE(Connect(r.get(), p.get(), c.start, c.length).ok());
        c.act(p.get(), r.get());
        EXPECT_EQ(Text(p.get()), c.parentAfter);
        EXPECT_EQ(Text(r.get()), c.rangeAfter);
        EXPECT_TRUE(IsRange(r.get()));
        EXPECT_EQ(Start(r.get()), c.startAfter);
        EXPECT_EQ(Length(r.get()), c.lengthAfter);
    }
}

TEST(DataRange, CoordinatesInCharactersOrBytes) {
    Ptr<IDispatch> p = NewBuffer(L"0123456789");
    // The expected values are always in bytes, as RangeStart and RangeLength report them. Type 2
    // takes two bytes per character, so characters 2 to 4 begin at byte (2 - 1) * 2 + 1 = 3 and
    // cover 3 * 2 = 6 bytes. With the bytes flag the same 2 and 3 are taken as they are.
    struct Case {
        int32_t rangeType;
        bool bytes;
        int32_t start, length;
        int32_t byteStart, byteLength;
    } cases[] = {{2, false, 2, 3, 3, 6}, {2, true, 2, 3, 2, 3}, {1, false, 2, 3, 2, 3}, {0, true, 4, 1, 4, 1}};
    for (const Case& c : cases) {
        Ptr<IDispatch> r = NewBuffer();
        // The type is put on the range before it connects, while the parent keeps its default. The
        // differing results therefore show that the connecting buffer decides the unit, not the
        // parent.
        Put(r.get(), L"StringType", Variant(c.rangeType));
        ASSERT_TRUE(Connect(r.get(), p.get(), c.start, c.length, c.bytes).ok());
        EXPECT_EQ(Start(r.get()), c.byteStart);
        EXPECT_EQ(Length(r.get()), c.byteLength);
    }
    // The new buffer of Range counts bytes whatever the parent's type.
    Put(p.get(), L"StringType", Variant(2));
    // The parent now has type 2, yet 2 and 3 come back undoubled and the new buffer reports type
    // 1.
    Ptr<IDispatch> r = RangeOf(p.get(), 2, 3);
    EXPECT_EQ(Start(r.get()), 2);
    EXPECT_EQ(Length(r.get()), 3);
    EXPECT_EQ(I4(Call(r.get(), L"StringType")), 1);
}

TEST(DataRange, StretchesOfABuffer) {
    Ptr<IDispatch> b = NewBuffer();
    Variant three = ByteArrayOf({1, 2, 3});
    Variant s1(1), l0(0);
    // Start 1 with length 0 is a valid stretch of an empty buffer, so this is a pure insertion.
    ASSERT_TRUE(Try(b.get(), L"RangeBytes", DISPATCH_PROPERTYPUT, {s1.raw(), l0.raw(), three.raw()}).ok());
    EXPECT_EQ(BytesOf(b.get()), (std::vector<uint8_t>{1, 2, 3}));
    Variant s4(4), two = VariantArrayOf({Variant(8), Variant(9)});
    // The buffer holds three bytes, so start 4 is the position just behind the end and the put
    // appends. The array of Variants is converted element by element to the bytes 8 and 9.
    ASSERT_TRUE(Try(b.get(), L"RangeBytes", DISPATCH_PROPERTYPUT, {s4.raw(), l0.raw(), two.raw()}).ok());
    EXPECT_EQ(BytesOf(b.get()), (std::vector<uint8_t>{1, 2, 3, 8, 9}));
    ArrayShape got = ShapeOf(Call(b.get(), L"RangeBytes", {2, 3}));
    EXPECT_EQ(got.lb, 1);
    EXPECT_EQ(got.bytes, (std::vector<uint8_t>{2, 3, 8}));
    // With five bytes stored, position 6 with length 0 is the last stretch allowed. It answers an
    // unallocated array instead of an error.
    EXPECT_FALSE(ShapeOf(Call(b.get(), L"RangeBytes", {6, 0})).allocated);
    // Each pair breaks one limit of a five-byte buffer: a start below 1, a negative length, an end
    // at 5 + 2 - 1 = 6, and a start at 7, which is past the insertion point at 6 even though
    // nothing is asked for.
    for (auto [s, l] : {std::pair{0, 1}, {1, -1}, {5, 2}, {7, 0}})
        ExpectError(TryCall(b.get(), L"RangeBytes", {s, l}), qelErrBadCall);

    // From here on RangeString counts two-byte characters, so index 2 with length 1 is "b" and not
    // half of a character.
    Put(b.get(), L"StringType", Variant(2));
    Put(b.get(), L"DataString", Variant(L"abcd"));
    EXPECT_EQ(Str(Call(b.get(), L"RangeString", {2, 1})), L"b");
    ASSERT_TRUE(PutRangeString(b.get(), 2, 2, L"XYZ").ok());
    EXPECT_EQ(Text(b.get()), L"aXYZd");
    ExpectError(TryCall(b.get(), L"RangeString", {5, 2}), qelErrBadCall);
    // The text has five characters by now, so 6 would still append; 7 is refused for a put as it
    // is for a get.
    ExpectError(PutRangeString(b.get(), 7, 0, L"x"), qelErrBadCall);
}

TEST(DataRange, RangeSetReplacesTheStretchWithTheBuffersContent) {
    Ptr<IDispatch> p = NewBuffer(L"ABCDEFG"), b = NewBuffer(L"xy");
    Variant s(2), l(3), bc(false), nb(b.get());
    // Setting Range works in the opposite direction to ConnectAsRange: the buffer keeps its
    // content and the parent takes it over. "BCD" gives way to "xy", and the new range gets the
    // length of its own text, 2, not the 3 it replaced.
    ASSERT_TRUE(Try(p.get(), L"Range", DISPATCH_PROPERTYPUTREF, {s.raw(), l.raw(), bc.raw(), nb.raw()}).ok());
    EXPECT_EQ(Text(p.get()), L"AxyEFG");
    EXPECT_TRUE(IsRange(b.get()));
    EXPECT_EQ(Start(b.get()), 2);
    EXPECT_EQ(Length(b.get()), 2);
    // Read-only target, and errors of the connection pass through.
    Put(p.get(), L"ReadOnly", Variant(true));
    Ptr<IDispatch> c = NewBuffer(L"c");
    Variant nc(c.get());
    ExpectError(Try(p.get(), L"Range", DISPATCH_PROPERTYPUTREF, {s.raw(), l.raw(), bc.raw(), nc.raw()}), qelErrReadOnly);
    Put(p.get(), L"ReadOnly", Variant(false));
    // The buffer nb holds is still a range from the first put, and a buffer can have only one
    // parent at a time.
    ExpectError(Try(p.get(), L"Range", DISPATCH_PROPERTYPUTREF, {s.raw(), l.raw(), bc.raw(), nb.raw()}), qelErrBadCallContext);
    Variant beyond(7);
    // The text has six characters, so start 7 alone would be the insertion point, but three
    // characters from there end at 9.
    ExpectError(Try(p.get(), L"Range", DISPATCH_PROPERTYPUTREF, {beyond.raw(), l.raw(), bc.raw(), nc.raw()}), qelErrBadCall);
    // None of the three refused puts may leave a half-done result, such as text spliced in without
    // a connection or the reverse.
    EXPECT_EQ(Text(p.get()), L"AxyEFG");
    EXPECT_EQ(Text(c.get()), L"c");
    EXPECT_FALSE(IsRange(c.get()));
}

TEST(DataRange, RefusedConnectionsChangeNothing) {
    // Builds the chain p <- r <- rr, which the rows need to try connections that would close a
    // circle through one or two levels.
    Ptr<IDispatch> p = NewBuffer(L"ABCDEF"), r = RangeOf(p.get(), 2, 3), rr = RangeOf(r.get(), 1, 1);
    Ptr<IDispatch> other = Create(L"Collection");
    struct Case {
        const char* name;
        IDispatch* self;
        IDispatch* parent;
        int32_t start, length;
        HRESULT number;
        // Defaults to false, so the row that tests the read-only refusal is the one that sets it.
        bool readOnly = false;
    };
    Ptr<IDispatch> free = NewBuffer(L"free");
    const Case cases[] = {
        {"already a range", r.get(), p.get(), 1, 1, qelErrBadCallContext},
        {"read-only", free.get(), p.get(), 1, 1, qelErrReadOnly, true},
        {"Nothing", free.get(), nullptr, 1, 1, qelErrBadCall},
        {"not a buffer", free.get(), other.get(), 1, 1, qelErrBadCall},
        {"itself", p.get(), p.get(), 1, 1, qelErrBadCall},
        {"its own range", p.get(), r.get(), 1, 1, qelErrBadCall},
        {"its range's range", p.get(), rr.get(), 1, 1, qelErrBadCall},
        {"start 0", free.get(), p.get(), 0, 1, qelErrBadCall},
        {"negative length", free.get(), p.get(), 1, -1, qelErrBadCall},
        {"behind the end", free.get(), p.get(), 5, 3, qelErrBadCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set just for this row and reset at the end of the loop body, since later
        // rows use the same buffer and expect a different error from it.
        if (c.readOnly) Put(c.self, L"ReadOnly", Variant(true));
        const std::wstring before = Text(c.self);
        const bool wasRange = IsRange(c.self);
        ExpectError(Connect(c.self, c.parent, c.start, c.length), c.number);
        EXPECT_EQ(Text(c.self), before);
        EXPECT_EQ(IsRange(c.self), wasRange);
        if (c.readOnly) Put(c.self, L"ReadOnly", Variant(false));
    }
    // The tree is as it was: a parent write still reaches r and rr, and nothing else.
    auto log = std::make_shared<Log>();
    // The sinks are attached after the refused calls, so the log holds nothing but what the next
    // write causes.
    Watched wp(p, L"P", log), wr(r, L"R", log), wrr(rr, L"RR", log), wf(free, L"F", log);
    SetText(p.get(), L"abcdef");
    // The deepest range reports first and the written buffer last. The unconnected buffer is
    // watched too, and its absence from the log shows that no refused connection registered it
    // with the parent.
    EXPECT_EQ(*log, (Log{L"RR:Change", L"R:Change", L"P:Change"}));
    EXPECT_EQ(Text(rr.get()), L"b");
    ExpectError(TryCall(p.get(), L"Range", {5, 10}), qelErrBadCall);
    ExpectError(TryCall(p.get(), L"Range", {0, 1}), qelErrBadCall);
}

// Start + Length - 1 and the doubled stretches of Unicode characters are 32-bit results: beyond
// the range they raise runtime error 6, just short of it the stretch is merely outside.
TEST(DataRange, StretchArithmeticThatOverflowsRaises6AndChangesNothing) {
    // Tells arithmetic that leaves 32 bits apart from a stretch that is simply outside the buffer,
    // which answers qelErrBadCall.
    constexpr HRESULT kRt6 = RuntimeErrorNumber(6);
    constexpr int32_t kMax = INT32_MAX;
    Ptr<IDispatch> p = NewBuffer(L"ABCDEF"), r = RangeOf(p.get(), 2, 3), free = NewBuffer(L"free");
    // The Range put as a callable, so that it can stand in the table beside the plain calls. It
    // offers the unconnected buffer each time.
    auto setRange = [&](int32_t start, int32_t length) {
        Variant s(start), l(length), bc(false), nb(free.get());
        return Try(p.get(), L"Range", DISPATCH_PROPERTYPUTREF, {s.raw(), l.raw(), bc.raw(), nb.raw()});
    };
    struct Case {
        const char* name;
        int32_t type;  // of the buffer that counts the stretch
        std::function<Outcome()> call;
        HRESULT number;
    };
    // The rows come in pairs around the limit. Doubling 1073741824 gives 2147483648, one past the
    // largest value, and raises 6. Starting at character 1073741823 with length 1 gives byte
    // 2147483645 plus 2 bytes, which sums to exactly 2147483647 and is therefore only out of
    // bounds.
    const Case cases[] = {
        {"RangeBytes end", 1,
            [&] {
                // The sum kMax + 1 already leaves 32 bits, although subtracting 1 afterwards would
                // bring it back. The expected error 6 pins down that the intermediate result
                // counts.
                return TryCall(p.get(), L"RangeBytes", {kMax, 1});
            },
            kRt6},
        {"RangeBytes length", 1,
            [&] {
                return TryCall(p.get(), L"RangeBytes", {2, kMax});
            },
            kRt6},
        {"RangeBytes end just inside 32 bits", 1,
            [&] {
                // A length of 0 keeps the sum at kMax, so nothing overflows and the ordinary
                // bounds check answers.
                return TryCall(p.get(), L"RangeBytes", {kMax, 0});
            },
            qelErrBadCall},
        {"RangeString end", 1,
            [&] {
                return TryCall(p.get(), L"RangeString", {kMax, 1});
            },
            kRt6},
        {"RangeString end, unicode", 2,
            [&] {
                return TryCall(p.get(), L"RangeString", {kMax, 1});
            },
            kRt6},
        {"twice the length", 2, [&] { return Connect(free.get(), p.get(), 1, 1500000000); }, kRt6},
        {"twice the start", 2, [&] { return Connect(free.get(), p.get(), 1073741824, 0); }, kRt6},
        {"doubled start plus doubled length", 2, [&] { return Connect(free.get(), p.get(), 1000000000, 100000000); }, kRt6},
        {"doubled, just inside 32 bits", 2, [&] { return Connect(free.get(), p.get(), 1073741823, 1); }, qelErrBadCall},
        {"the same length in bytes", 2, [&] { return Connect(free.get(), p.get(), 1, 1500000000, true); }, qelErrBadCall},
        {"connection end", 1, [&] { return Connect(free.get(), p.get(), kMax, 1); }, kRt6},
        {"Range set end", 1, [&] { return setRange(kMax, 1); }, kRt6},
        {"Range get end", 1,
            [&] {
                // Reading Range answers qelErrBadCall for the same numbers with which setting it
                // raises 6.
                return TryCall(p.get(), L"Range", {kMax, 1});
            },
            qelErrBadCall},
    };
    auto log = std::make_shared<Log>();
    Watched wp(p, L"P", log), wr(r, L"R", log), wf(free, L"F", log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both buffers get the type because the rows differ in which one counts: p for RangeBytes
        // and RangeString, the connecting buffer for ConnectAsRange.
        Put(p.get(), L"StringType", Variant(c.type));
        Put(free.get(), L"StringType", Variant(c.type));
        // Cleared after the type puts, so that whatever the setup logged cannot be taken for an
        // effect of the call.
        log->clear();
        const Outcome o = c.call();
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(o.number, c.number);
        EXPECT_TRUE(log->empty()) << "no Change";
        EXPECT_FALSE(IsRange(free.get()));
        // The type goes back to 1 before the texts are compared, because they were written as
        // one-byte characters and would read differently as type 2.
        Put(p.get(), L"StringType", Variant(1));
        Put(free.get(), L"StringType", Variant(1));
        EXPECT_EQ(Text(p.get()), L"ABCDEF");
        EXPECT_EQ(Text(free.get()), L"free");
        EXPECT_EQ(Start(r.get()), 2);
        EXPECT_EQ(Length(r.get()), 3);
    }
    // The tree is as it was: a parent write reaches r alone.
    log->clear();
    SetText(p.get(), L"abcdef");
    EXPECT_EQ(*log, (Log{L"R:Change", L"P:Change"}));
    EXPECT_EQ(Text(r.get()), L"bcd");
}

TEST(DataRange, CascadeOrderOfChangeEvents) {
    // The action gets all four buffers, so each row can write at a different level of the same
    // tree and compare the complete log.
    struct Case {
        const char* name;
        std::function<void(IDispatch* p, IDispatch* r1, IDispatch* r2, IDispatch* rr)> write;
        Log expected;
        std::wstring parentAfter;
    };
    // Two rules give every expected order: a buffer reports after the ranges below it, and the
    // buffer that was written reports last of all. For a write to rr the news travels up first, so
    // R2 and P report, then R1, and RR closes the list.
    const Case cases[] = {
        {"parent write", [](IDispatch* p, IDispatch*, IDispatch*, IDispatch*) { SetText(p, L"abcdefghij"); },
            {L"RR:Change", L"R1:Change", L"R2:Change", L"P:Change"}, L"abcdefghij"},
        {"range write", [](IDispatch*, IDispatch*, IDispatch* r2, IDispatch*) { SetText(r2, L"xy"); },
            {L"RR:Change", L"R1:Change", L"P:Change", L"R2:Change"}, L"ABCDEFxyIJ"},
        {"range with a range", [](IDispatch*, IDispatch* r1, IDispatch*, IDispatch*) { SetText(r1, L"12345"); },
            {L"RR:Change", L"R2:Change", L"P:Change", L"R1:Change"}, L"A12345EFGHIJ"},
        {"range's range", [](IDispatch*, IDispatch*, IDispatch*, IDispatch* rr) { SetText(rr, L"#"); },
            {L"R2:Change", L"P:Change", L"R1:Change", L"RR:Change"}, L"A#CDEFGHIJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<Log>();
        Watched p(NewBuffer(L"ABCDEFGHIJ"), L"P", log);
        Watched r1(RangeOf(p.get(), 2, 3), L"R1", log);   // BCD
        Watched r2(RangeOf(p.get(), 7, 2), L"R2", log);   // GH
        Watched rr(RangeOf(r1.get(), 1, 1), L"RR", log);  // B
        // Drops whatever building the tree may have logged; the comparison covers the write alone.
        log->clear();
        c.write(p.get(), r1.get(), r2.get(), rr.get());
        EXPECT_EQ(*log, c.expected);
        EXPECT_EQ(Text(p.get()), c.parentAfter);
    }
    // The range write of the issue's example: R1, R2 both ranges of P, R1 written.
    auto log = std::make_shared<Log>();
    Watched p(NewBuffer(L"ABCDEF"), L"P", log);
    Watched r1(RangeOf(p.get(), 1, 2), L"R1", log), r2(RangeOf(p.get(), 4, 2), L"R2", log);
    log->clear();
    // The parent becomes "xyzCDEF", one character longer. R2 stays at bytes 4 and 5, so it changes
    // from "DE" to "CD" and has to report although its own text was never touched.
    SetText(r1.get(), L"xyz");
    EXPECT_EQ(*log, (Log{L"R2:Change", L"P:Change", L"R1:Change"}));
    EXPECT_EQ(Text(p.get()), L"xyzCDEF");
    EXPECT_EQ(Text(r2.get()), L"CD") << "a fixed window in the parent's byte coordinates";
}

TEST(DataRange, HandlerWritingIntoARangeDuringACascadeIsSplicedIntoTheParent) {
    auto log = std::make_shared<Log>();
    Watched p(NewBuffer(L"ABCDEFGHIJ"), L"P", log);
    Watched r1(RangeOf(p.get(), 2, 2), L"R1", log), r2(RangeOf(p.get(), 6, 2), L"R2", log);
    // Lets the handler write once. Without it, a further Change of R2 would run the handler again
    // and add entries the expected log does not have.
    bool once = false;
    r2.sink->onChange = [&] {
        if (once) return;
        once = true;
        SetText(r1.get(), L"zzz");  // r1's notification is over; P's still runs
    };
    log->clear();
    SetText(p.get(), L"abcdefghij");
    EXPECT_EQ(Text(p.get()), L"azzzdefghij");
    EXPECT_EQ(Text(r1.get()), L"zzz");
    EXPECT_EQ(Length(r1.get()), 3);
    // R1 reports twice, for the parent's write and for the handler's. P reports once, at the end,
    // because its own cascade is still running when the handler's text is spliced in.
    EXPECT_EQ(*log, (Log{L"R1:Change", L"R2:Change", L"R1:Change", L"P:Change"}));
}

TEST(DataRange, SubRangeHandlerWritingItsParentRangeDuringACascadeReachesTheTop) {
    auto log = std::make_shared<Log>();
    Watched p(NewBuffer(L"ABCDEFGHIJ"), L"P", log);
    Watched r(RangeOf(p.get(), 3, 4), L"R", log);    // CDEF
    Watched rr(RangeOf(r.get(), 2, 2), L"RR", log);  // DE
    bool once = false;
    rr.sink->onChange = [&] {
        if (once) return;
        once = true;
        SetText(r.get(), L"w");  // R's notification runs: no second one, but its answer to P carries it
    };
    log->clear();
    // The parent's text is stored first, so r holds "cdef" and rr "de" when the handler runs. The
    // handler shortens r to "w", and the parent ends as "ab" + "w" + "ghij".
    SetText(p.get(), L"abcdefghij");
    EXPECT_EQ(Text(r.get()), L"w");
    EXPECT_EQ(Text(p.get()), L"abwghij");
    EXPECT_EQ(Length(r.get()), 1);
    EXPECT_EQ(*log, (Log{L"RR:Change", L"R:Change", L"P:Change"}));
}

TEST(DataRange, RangeDisconnectedByAHandlerDuringACascadeIsLeftAlone) {
    auto log = std::make_shared<Log>();
    Watched p(NewBuffer(L"ABCDEF"), L"P", log);
    Watched r1(RangeOf(p.get(), 1, 2), L"R1", log), r2(RangeOf(p.get(), 3, 2), L"R2", log);
    // Runs while the parent is walking its ranges and removes one whose turn has not come, so the
    // walk has to cope with a list that shrinks under it.
    r1.sink->onChange = [&] { Call(p.get(), L"DisconnectRange", {Variant(r2.get())}); };
    log->clear();
    SetText(p.get(), L"abcdef");
    EXPECT_EQ(*log, (Log{L"R1:Change", L"P:Change"}));
    // r2 keeps "CD" in capitals: it was cut off before its refresh, so the new text never reached
    // it.
    EXPECT_EQ(Text(r2.get()), L"CD");
    EXPECT_FALSE(IsRange(r2.get()));
}

TEST(DataRange, ReadOnlyParentStillTakesOverItsRangesWrite) {
    Ptr<IDispatch> p = NewBuffer(L"ABCDEF"), r = RangeOf(p.get(), 2, 2);
    Put(p.get(), L"ReadOnly", Variant(true));
    // ReadOnly guards against direct writes to the buffer, not against the splice that a range's
    // write causes; the direct put below is refused.
    SetText(r.get(), L"x");
    EXPECT_EQ(Text(p.get()), L"AxDEF");
    ExpectError(PutRangeString(p.get(), 1, 1, L"-"), qelErrReadOnly);
    // A read-only range still follows its parent.
    Put(p.get(), L"ReadOnly", Variant(false));
    Put(r.get(), L"ReadOnly", Variant(true));
    SetText(p.get(), L"123456");
    // The earlier write of "x" left the window at position 2 with length 1, hence one character.
    EXPECT_EQ(Text(r.get()), L"2");
}

TEST(DataRange, Disconnection) {
    auto log = std::make_shared<Log>();
    Watched p(NewBuffer(L"ABCDEF"), L"P", log);
    Watched r1(RangeOf(p.get(), 1, 2), L"R1", log), r2(RangeOf(p.get(), 3, 2), L"R2", log),
        r3(RangeOf(p.get(), 5, 2), L"R3", log);
    Ptr<IDispatch> q = NewBuffer(L"QQQ"), foreign = RangeOf(q.get(), 1, 1);
    // p may release only ranges of its own. A range of q, Nothing and an object of another class
    // are all refused with the same error, and the range of q stays connected.
    ExpectError(TryCall(p.get(), L"DisconnectRange", {Variant(foreign.get())}), qelErrBadCall);
    ExpectError(TryCall(p.get(), L"DisconnectRange", {Variant(static_cast<IDispatch*>(nullptr))}), qelErrBadCall);
    ExpectError(TryCall(p.get(), L"DisconnectRange", {Variant(Create(L"Collection").get())}), qelErrBadCall);
    EXPECT_TRUE(IsRange(foreign.get()));
    ExpectError(TryCall(p.get(), L"DisconnectAsRange"), qelErrBadCallContext);

    // The two ways to end a connection, from the parent's side and from the range's, must leave
    // the same state: IsRange false, and RangeStart, RangeLength and a second disconnection
    // refused.
    Call(p.get(), L"DisconnectRange", {Variant(r2.get())});
    Call(r1.get(), L"DisconnectAsRange");
    EXPECT_FALSE(IsRange(r1.get()));
    EXPECT_FALSE(IsRange(r2.get()));
    ExpectError(TryCall(r1.get(), L"RangeStart"), qelErrBadCallContext);
    ExpectError(TryCall(r2.get(), L"RangeLength"), qelErrBadCallContext);
    ExpectError(TryCall(r2.get(), L"DisconnectAsRange"), qelErrBadCallContext);
    log->clear();
    // A free buffer's write reports for itself alone; the log has no P entry between R1 and R3.
    // The parent's write then reaches r3, the one range left.
    SetText(r1.get(), L"1");
    SetText(p.get(), L"abcdef");
    EXPECT_EQ(*log, (Log{L"R1:Change", L"R3:Change", L"P:Change"}));
    EXPECT_EQ(Text(r1.get()), L"1");
    EXPECT_EQ(Text(r2.get()), L"CD");

    Call(p.get(), L"DisconnectRanges");
    EXPECT_FALSE(IsRange(r3.get()));
    EXPECT_EQ(Text(r3.get()), L"ef");
    log->clear();
    SetText(p.get(), L"x");
    EXPECT_EQ(*log, Log{L"P:Change"});
    // A former range can connect again.
    ASSERT_TRUE(Connect(r1.get(), p.get(), 1, 1).ok());
    // Connecting replaces the buffer's own "1" with the parent's stretch.
    EXPECT_EQ(Text(r1.get()), L"x");
}

TEST(DataRange, DestructionInEveryOrder) {
    // Three buffers in a chain P <- R <- RR; every order of releasing them.
    int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // Each order gets a tree of its own, because releasing uses it up. Index 0 is the top, 1 the
    // middle and 2 the lowest range.
    for (auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        Ptr<IDispatch> b[3];
        b[0] = NewBuffer(L"ABCDEF");
        b[1] = RangeOf(b[0].get(), 2, 4);
        b[2] = RangeOf(b[1].get(), 2, 2);
        b[order[0]].reset();
        // The survivors stay consistent: a write reaches the surviving neighbours only.
        for (int i = 0; i < 3; ++i)
            if (b[i]) SetText(b[i].get(), std::wstring(1, L'a' + i) + L"1234567");
        // The middle buffer is a range exactly as long as its parent lives; losing the range below
        // it makes no difference to that.
        if (b[1]) {
            EXPECT_EQ(IsRange(b[1].get()), static_cast<bool>(b[0]));
        }
        // With the middle gone, the lowest buffer is not handed on to the top one: it becomes free
        // and keeps what it was last given.
        if (!b[1]) {
            EXPECT_FALSE(IsRange(b[2].get()));
            EXPECT_EQ(Text(b[2].get()), L"c1234567");
        }
        b[order[1]].reset();
        for (int i = 0; i < 3; ++i)
            if (b[i]) {
                EXPECT_FALSE(IsRange(b[i].get())) << "the survivor is free";
            }
        b[order[2]].reset();
        // Checked in every round, so a reference cycle between parent and range shows up with the
        // order that causes it.
        EXPECT_EQ(LiveObjects(), 0);
    }
    // A destroyed parent leaves its ranges free with their last content.
    Ptr<IDispatch> p = NewBuffer(L"ABCDEF"), r1 = RangeOf(p.get(), 1, 2), r2 = RangeOf(p.get(), 3, 2);
    p.reset();
    EXPECT_FALSE(IsRange(r1.get()));
    EXPECT_EQ(Text(r1.get()), L"AB");
    EXPECT_EQ(Text(r2.get()), L"CD");
    // Former siblings have no link left between them, so this write must not show up in r2.
    SetText(r1.get(), L"free");
    EXPECT_EQ(Text(r2.get()), L"CD");
}

TEST(DataRange, ApartmentsKeepTreesOfTheirOwn) {
    // Both threads hold trees at the same time; their tags coincide (each thread counts its own).
    std::atomic<int> arrived{0};
    // The counter is never reset, so round n waits for 2 * n arrivals in total. The rounds have to
    // be called as 1, 2 and so on, once by each thread.
    auto meet = [&](int round) {  // both threads at the same point
        ++arrived;
        while (arrived.load() < 2 * round) std::this_thread::yield();
    };
    std::wstring results[2];
    auto work = [&](int n) {
        // Each thread sets up its own apartment. The inner block makes sure that its buffers are
        // released before OleUninitialize and FreeThreadState take away what they live on.
        OleInitialize(nullptr);
        {
            const std::wstring mark(1, L'A' + n);
            Ptr<IDispatch> p = NewBuffer(mark + L"0123456789");
            Ptr<IDispatch> r = RangeOf(p.get(), 2, 3);
            meet(1);
            for (int i = 0; i < 200; ++i) {
                // Writes through the range, then the parent with its own text, so both directions
                // run in every round. The window grows with the number: "A9" has two characters,
                // "A10" three and "A199" four.
                SetText(r.get(), mark + std::to_wstring(i));
                SetText(p.get(), Text(p.get()));
            }
            // Keeps both trees alive until both loops are done, so neither thread finishes its
            // work alone.
            meet(2);
            results[n] = Text(p.get()) + L"|" + Text(r.get());
        }
        OleUninitialize();
        FreeThreadState();
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // The final range text "A199" sits between the leading "A" and the "3456789" left behind the
    // original window "012". A letter of the other thread in here would mean that the trees had
    // mixed.
    EXPECT_EQ(results[0], L"AA1993456789|A199");
    EXPECT_EQ(results[1], L"BB1993456789|B199");
}
