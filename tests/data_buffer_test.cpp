// QelVariant as a buffer through IDispatch: the byte and text views under the three string
// types, lengths, growth, the empty state, the write lock with its vetoable events, Change once
// per write, and the errors of refused writes (which leave everything as it was).
#include <gtest/gtest.h>
#include <climits>
#include "support/areas/data.h"
#include "frame/errors.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Runtime errors 6, 7 and 13 are overflow, out of memory and type mismatch. The tests expect them
// where a number, an allocation or an element fails, apart from the library's own qelErr numbers.
constexpr HRESULT kRt6 = RuntimeErrorNumber(6);
constexpr HRESULT kRt7 = RuntimeErrorNumber(7);
constexpr HRESULT kRt13 = RuntimeErrorNumber(13);
constexpr const wchar_t* kSource = L"Korvel10.QelVariant";

// Passing nullptr as the source skips that comparison; the runtime errors are checked by number
// only.
void ExpectError(const Outcome& o, HRESULT number, const wchar_t* source = kSource) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, number);
    if (source) {
        EXPECT_EQ(o.source, source);
    }
}

// Takes ints so that the tables can mix characters, zeros and values such as 0xE4 without a cast
// for each one.
std::vector<uint8_t> B(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

}  // namespace

TEST(DataBuffer, NewBufferIsEmptyWritableAnsiAndNoRange) {
    Ptr<IDispatch> b = NewBuffer();
    EXPECT_EQ(I4(Call(b.get(), L"ByteLength")), 0);
    EXPECT_EQ(I4(Call(b.get(), L"StringLength")), 0);
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"");
    Variant bytes = Call(b.get(), L"DataBytes");
    EXPECT_EQ(bytes.vt(), VT_ARRAY | VT_UI1);
    // The Variant still has the type of a byte array, but there is no array behind it. A client
    // that asks for its bounds without checking first would fail.
    EXPECT_EQ(com::ArrayOf(bytes.raw()), nullptr) << "the empty buffer hands out the unallocated array";
    EXPECT_EQ(I4(Call(b.get(), L"StringType")), 1);
    EXPECT_FALSE(Call(b.get(), L"ReadOnly").raw().boolVal);
    EXPECT_FALSE(Call(b.get(), L"IsRange").raw().boolVal);
    // The default member is the text.
    Put(b.get(), L"DataString", Variant(L"xy"));
    EXPECT_EQ(Str(TryId(b.get(), DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}).value), L"xy");
}

TEST(DataBuffer, WritesAndTheirResults) {
    using Op = std::function<void(IDispatch*)>;
    // Builds the write now and runs it later in the loop. The lambda copies the value and the
    // index, because the temporaries in the table are gone by then; the name is a literal and can
    // stay a pointer.
    auto put = [](const wchar_t* name, Variant v, std::vector<Variant> index = {}) {
        return Op([=](IDispatch* b) {
            Outcome o = TryPut(b, name, v, index);
            ASSERT_TRUE(o.ok()) << std::string(name, name + wcslen(name)) << " " << std::hex << o.number;
        });
    };
    struct Case {
        const char* name;
        int32_t type;
        std::vector<uint8_t> start;
        Op write;
        std::vector<uint8_t> expected;
    };
    // Each row gives the string type, the bytes before, one write and the bytes after. Writing
    // position 7 of a four-byte buffer fills 5 and 6 with zeros. Under type 2 a StringLength of 3
    // means 6 bytes, so three bytes gain three zeros. A StringLength below the present one leaves
    // the bytes alone, except that 0 empties the buffer.
    const Case cases[] = {
        {"unicode text: two bytes per character, low first", 2, {}, put(L"DataString", Variant(L"abc")),
            B({97, 0, 98, 0, 99, 0})},
        {"DataByte beyond the end grows with zeros", 1, B({1, 2, 3, 4}), put(L"DataByte", Variant(uint8_t(9)), {7}),
            B({1, 2, 3, 4, 0, 0, 9})},
        {"DataByte at length + 1 appends", 1, B({1}), put(L"DataByte", Variant(uint8_t(5)), {2}), B({1, 5})},
        {"DataByte on an empty buffer", 1, {}, put(L"DataByte", Variant(uint8_t(5)), {1}), B({5})},
        {"ByteLength shortens", 1, B({'a', 'b', 'c', 'd'}), put(L"ByteLength", Variant(2)), B({'a', 'b'})},
        {"ByteLength lengthens with zeros", 1, B({'a'}), put(L"ByteLength", Variant(3)), B({'a', 0, 0})},
        {"ByteLength 0 empties", 1, B({'a'}), put(L"ByteLength", Variant(0)), {}},
        {"StringLength never shortens", 1, B({'a', 'b', 'c', 'd'}), put(L"StringLength", Variant(2)), B({'a', 'b', 'c', 'd'})},
        {"StringLength lengthens", 1, B({'a', 'b', 'c', 'd'}), put(L"StringLength", Variant(6)), B({'a', 'b', 'c', 'd', 0, 0})},
        {"StringLength under unicode counts pairs", 2, B({1, 2, 3}), put(L"StringLength", Variant(3)), B({1, 2, 3, 0, 0, 0})},
        {"StringLength 0 empties", 2, B({1, 2}), put(L"StringLength", Variant(0)), {}},
        {"DataBytes from 0 to 2 reads back from 1", 1, {}, put(L"DataBytes", ByteArrayOf(B({7, 8, 9}), 0)), B({7, 8, 9})},
        {"DataBytes from a Variant array of numbers", 1, {},
            put(L"DataBytes", VariantArrayOf({Variant(1), Variant(255.0), Variant(L"7")})), B({1, 255, 7})},
        {"DataBytes unallocated empties", 1, B({1}), put(L"DataBytes", com::UnallocatedArray(VT_UI1)), {}},
        {"DataString empty empties", 1, B({1}), put(L"DataString", Variant(L"")), {}},
        {"ansi text", 1, {}, put(L"DataString", Variant(L"A\x00e4")), B({'A', 0xE4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<Log>();
        Watched b(NewBuffer(), L"b", log);
        // The type is set before the starting bytes and does not touch them; it matters to the
        // write under test, which turns text or character counts into bytes.
        Put(b.get(), L"StringType", Variant(c.type));
        if (!c.start.empty()) Put(b.get(), L"DataBytes", ByteArrayOf(c.start));
        // Filling the buffer raised a Change of its own. Clearing the log here leaves just the
        // event of the write under test.
        log->clear();
        c.write(b.get());
        EXPECT_EQ(BytesOf(b.get()), c.expected);
        EXPECT_EQ(I4(Call(b.get(), L"ByteLength")), static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(*log, Log{L"b:Change"}) << "one Change per write, whether or not a byte differs";
        // The array handed out starts at 1 even when the one written started at 0, and it is
        // unallocated exactly when the buffer is empty.
        ArrayShape s = ShapeOf(Call(b.get(), L"DataBytes"));
        EXPECT_EQ(s.allocated, !c.expected.empty());
        if (s.allocated) {
            EXPECT_EQ(s.lb, 1);
        }
    }
}

TEST(DataBuffer, ReadsUnderTheStringTypes) {
    Ptr<IDispatch> b = NewBuffer();
    Put(b.get(), L"StringType", Variant(2));
    Put(b.get(), L"DataString", Variant(L"abc"));
    EXPECT_EQ(I4(Call(b.get(), L"ByteLength")), 6);
    EXPECT_EQ(I4(Call(b.get(), L"StringLength")), 3);
    EXPECT_EQ(I4(Call(b.get(), L"DataByte", {1})), 97);
    EXPECT_EQ(I4(Call(b.get(), L"DataByte", {2})), 0);
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"abc");
    // The type changes the view only.
    Put(b.get(), L"StringType", Variant(1));
    // The six bytes 97, 0, 98, 0, 99, 0 now count as one character each. The expected string is
    // given its length of 6, since otherwise it would end at the first zero.
    EXPECT_EQ(I4(Call(b.get(), L"StringLength")), 6);
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), std::wstring(L"a\0b\0c\0", 6));
    // An odd last byte belongs to no character.
    Put(b.get(), L"DataBytes", ByteArrayOf(B({65, 0, 66, 0, 67})));
    Put(b.get(), L"StringType", Variant(2));
    EXPECT_EQ(I4(Call(b.get(), L"StringLength")), 2);
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"AB");
    // ASCII: the OEM code page; characters outside it do not come back as they were.
    Put(b.get(), L"StringType", Variant(0));
    Put(b.get(), L"DataString", Variant(L"Hi"));
    EXPECT_EQ(BytesOf(b.get()), B({'H', 'i'}));
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"Hi");
}

TEST(DataBuffer, StringTypeChangeRaisesNoChangeAndIgnoresTheLock) {
    auto log = std::make_shared<Log>();
    Watched b(NewBuffer(L"abc"), L"b", log);
    Put(b.get(), L"ReadOnly", Variant(true));
    // Locking the buffer has put its own events in the log; they are dropped so that the check
    // below sees only what the StringType change raises.
    log->clear();
    Put(b.get(), L"StringType", Variant(2));
    EXPECT_TRUE(log->empty());
    // The valid types are 0 to 2. The values just outside on either side are refused and leave the
    // type at 2.
    ExpectError(TryPut(b.get(), L"StringType", Variant(3)), qelErrBadPropValue);
    ExpectError(TryPut(b.get(), L"StringType", Variant(-1)), qelErrBadPropValue);
    EXPECT_EQ(I4(Call(b.get(), L"StringType")), 2);
}

TEST(DataBuffer, RefusedWritesChangeNothing) {
    struct Case {
        const char* name;
        bool readOnly;
        const wchar_t* member;
        Variant value;
        std::vector<Variant> index;
        HRESULT number;
        int32_t type = 1;
    };
    // Every row starts from "abcd". INT32_MAX / 2 + 1 characters are 2147483648 bytes, one more
    // than 32 bits with a sign can hold. Where the second element of an array is bad, the first
    // has already been read, so nothing may be written until all are converted. The memory rows
    // are limited to 32-bit builds, since a 64-bit process may well get two gigabytes.
    const Case cases[] = {
        {"DataString on read-only", true, L"DataString", Variant(L"x"), {}, qelErrReadOnly},
        {"ByteLength on read-only", true, L"ByteLength", Variant(1), {}, qelErrReadOnly},
        {"DataByte on read-only", true, L"DataByte", Variant(uint8_t(1)), {1}, qelErrReadOnly},
        {"DataBytes on read-only", true, L"DataBytes", ByteArrayOf(B({1})), {}, qelErrReadOnly},
        {"StringLength on read-only", true, L"StringLength", Variant(9), {}, qelErrReadOnly},
        {"RangeBytes on read-only", true, L"RangeBytes", ByteArrayOf(B({1})), {1, 0}, qelErrReadOnly},
        {"RangeString on read-only", true, L"RangeString", Variant(L"x"), {1, 0}, qelErrReadOnly},
        {"negative ByteLength", false, L"ByteLength", Variant(-1), {}, qelErrBadPropValue},
        {"negative StringLength", false, L"StringLength", Variant(-1), {}, qelErrBadPropValue},
        {"DataByte at 0", false, L"DataByte", Variant(uint8_t(1)), {0}, qelErrUnexpected},
        {"unicode StringLength beyond 32 bits", false, L"StringLength", Variant(INT32_MAX / 2 + 1), {}, kRt6, 2},
        {"non-numeric element", false, L"DataBytes", VariantArrayOf({Variant(1), Variant(L"x")}), {}, kRt13},
        {"element above 255", false, L"DataBytes", VariantArrayOf({Variant(1), Variant(256)}), {}, kRt6},
        {"negative element", false, L"DataBytes", VariantArrayOf({Variant(-1)}), {}, kRt6},
        {"not an array", false, L"DataBytes", Variant(L"abc"), {}, kRt13},
        {"non-numeric element in a splice", false, L"RangeBytes", VariantArrayOf({Variant(L"x")}), {1, 0}, kRt13},
        {"splice whose end overflows 32 bits", false, L"RangeBytes", ByteArrayOf(B({1})), {INT32_MAX, 1}, kRt6},
        {"splice of a length that overflows 32 bits", false, L"RangeBytes", ByteArrayOf(B({1})), {2, INT32_MAX}, kRt6},
        {"text splice whose end overflows 32 bits", false, L"RangeString", Variant(L"x"), {INT32_MAX, 1}, kRt6},
        {"unicode text splice whose end overflows 32 bits", false, L"RangeString", Variant(L"x"), {INT32_MAX, 1}, kRt6, 2},
#ifndef _WIN64
        {"more memory than can be had", false, L"ByteLength", Variant(INT32_MAX), {}, kRt7},
        {"more memory than can be had, by DataByte", false, L"DataByte", Variant(uint8_t(1)), {INT32_MAX}, kRt7},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<Log>();
        // The text goes in under the default type 1, one byte per character. Only then is the type
        // of the row set, so the four bytes are the same for every row.
        Watched b(NewBuffer(L"abcd"), L"b", log);
        Put(b.get(), L"StringType", Variant(c.type));
        // The lock comes after all other setup, because it would refuse the text, and its events
        // are cleared from the log with the rest.
        if (c.readOnly) Put(b.get(), L"ReadOnly", Variant(true));
        log->clear();
        ExpectError(TryPut(b.get(), c.member, c.value, c.index), c.number,
            c.number == kRt6 || c.number == kRt13 || c.number == kRt7 ? nullptr : kSource);
        EXPECT_EQ(BytesOf(b.get()), B({'a', 'b', 'c', 'd'}));
        EXPECT_EQ(I4(Call(b.get(), L"StringType")), c.type);
        EXPECT_TRUE(log->empty()) << "no Change for a refused write";
    }
}

TEST(DataBuffer, DataByteReadsOnlyInsideTheContent) {
    Ptr<IDispatch> empty = NewBuffer();
    ExpectError(TryCall(empty.get(), L"DataByte", {1}), qelErrBadCall);
    Ptr<IDispatch> b = NewBuffer(L"ab");
    // With two bytes stored, the positions 0, -1 and 3 all lie outside. Reading past the end is an
    // error, whereas writing there makes the buffer grow. A read at 0 also gives another number
    // than a write at 0, which raises qelErrUnexpected.
    for (int32_t i : {0, -1, 3}) ExpectError(TryCall(b.get(), L"DataByte", {i}), qelErrBadCall);
    EXPECT_EQ(I4(Call(b.get(), L"DataByte", {2})), 'b');
}

TEST(DataBuffer, CallersArrayStaysAsItWas) {
    Ptr<IDispatch> b = NewBuffer();
    Variant arr = ByteArrayOf(B({1, 2, 3}), 0);
    // Passes the array as a client's variable, by reference through a VARIANT that points to it.
    // The buffer could therefore alter the caller's own array, for instance by moving its lower
    // bound to 1, and the checks below rule that out.
    VARIANT ref;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = arr.ptr();
    ASSERT_TRUE(Try(b.get(), L"DataBytes", DISPATCH_PROPERTYPUT, {ref}).ok());
    ArrayShape s = ShapeOf(arr);
    EXPECT_EQ(s.lb, 0);
    EXPECT_EQ(s.bytes, B({1, 2, 3}));
    EXPECT_EQ(BytesOf(b.get()), B({1, 2, 3}));
}

TEST(DataBuffer, ReadOnlyEventsAndVeto) {
    auto log = std::make_shared<Log>();
    Watched b(NewBuffer(L"x"), L"b", log);
    Put(b.get(), L"ReadOnly", Variant(true));
    Put(b.get(), L"ReadOnly", Variant(true));
    // The first letter in Before is the value asked for, and ROChanged gives the value now in
    // force. Two puts of True leave one pair of events.
    EXPECT_EQ(*log, (Log{L"b:Before(T,F)", L"b:ROChanged(T)"})) << "an unchanged value raises nothing";
    ExpectError(TryPut(b.get(), L"DataString", Variant(L"y")), qelErrReadOnly);

    log->clear();
    // A handler that returns true cancels the change: the writer gets qelErrCallRefused, ROChanged
    // is not raised, and the buffer stays locked.
    b.sink->onBefore = [](bool) { return true; };
    ExpectError(TryPut(b.get(), L"ReadOnly", Variant(false)), qelErrCallRefused);
    EXPECT_EQ(*log, Log{L"b:Before(F,F)"});
    EXPECT_TRUE(Call(b.get(), L"ReadOnly").raw().boolVal);

    log->clear();
    // With the veto gone the same put succeeds, so the earlier refusal left nothing behind. Events
    // are raised in the order Before, then ROChanged, and text can be written again.
    b.sink->onBefore = nullptr;
    Put(b.get(), L"ReadOnly", Variant(false));
    EXPECT_EQ(*log, (Log{L"b:Before(F,F)", L"b:ROChanged(F)"}));
    Put(b.get(), L"DataString", Variant(L"y"));
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"y");
}

TEST(DataBuffer, ChangeHandlerWritingTheSameBufferRaisesNoSecondChange) {
    auto log = std::make_shared<Log>();
    Watched b(NewBuffer(), L"b", log);
    int writes = 0;
    // The handler writes while the client's put is still running. If that inner write raised
    // Change again, the handler would call itself without end. It takes effect all the same, so
    // its text replaces the client's.
    b.sink->onChange = [&] {
        ++writes;
        Put(b.get(), L"DataString", Variant(L"handler"));
    };
    Put(b.get(), L"DataString", Variant(L"client"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(*log, Log{L"b:Change"});
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"handler");
    // The guard is down again: the next write notifies.
    b.sink->onChange = nullptr;
    Put(b.get(), L"DataString", Variant(L"again"));
    EXPECT_EQ(log->size(), 2u);
}

// A failing handler does not reach the writer (events never return errors to the raiser), the
// write is complete, and the guard is reset.
TEST(DataBuffer, FailingHandlersReachNoWriter) {
    auto log = std::make_shared<Log>();
    Watched b(NewBuffer(), L"b", log);
    // Every handler call now reports a type mismatch to the buffer. Two writes in a row are made
    // because a guard left set by the first failure would swallow the Change of the second.
    b.sink->failWith = static_cast<HRESULT>(0x800A000D);
    EXPECT_TRUE(TryPut(b.get(), L"DataString", Variant(L"one")).ok());
    EXPECT_TRUE(TryPut(b.get(), L"DataString", Variant(L"two")).ok());
    EXPECT_EQ(*log, (Log{L"b:Change", L"b:Change"}));
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), L"two");
    // A handler that fails is not a handler that vetoes: the lock still takes effect.
    EXPECT_TRUE(TryPut(b.get(), L"ReadOnly", Variant(true)).ok());
    EXPECT_TRUE(Call(b.get(), L"ReadOnly").raw().boolVal);
}

TEST(DataBuffer, HandlerDroppingTheLastReferenceDoesNotCrash) {
    auto log = std::make_shared<Log>();
    auto w = std::make_unique<Watched>(NewBuffer(), L"b", log);
    IDispatch* raw = w->get();
    // Keeps the buffer alive once the handler has let go of the Ptr in Watched, so that the
    // release by hand is the last one from the client's side.
    raw->AddRef();  // the writer's reference
    w->sink->onChange = [&] {
        // The connection goes first, then the owning pointer, and then the extra reference. All
        // this happens inside the buffer's own call, so the buffer must hold itself until the
        // write has returned.
        w->conn.reset();
        w->obj.reset();
        raw->Release();  // the last one
    };
    Put(raw, L"DataString", Variant(L"x"));
    EXPECT_EQ(*log, Log{L"b:Change"});
    // The buffer has to be freed once the put is over. A count above 0 would mean that the
    // reference protecting the running call was not given back. From here on raw points to nothing
    // usable.
    EXPECT_EQ(LiveObjects(), 0);
}
