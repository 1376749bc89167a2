// String conversions, FinalizeString and NewTag through IDispatch. Run under both languages:
// the OEM code page is 437 in English and 850 in German, the ANSI code page 1252 in both.
#include <gtest/gtest.h>
#include <cstdio>
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Converts text to byte arrays and back in three encodings, chosen by these type numbers, and
// checks how texts are finalized and tags counted. Conversions that succeed go through the
// fixture's two helpers, while bad input is sent with calls that hand back the error number for
// comparison. Expected bytes that depend on the OEM code page are compared only when that page is
// active.
constexpr int kAscii = 0, kAnsi = 1, kUnicode = 2;

// The lower bound is free, so tests can place bytes below index 1 or leave index 1 out.
Variant Bytes(LONG lb, std::vector<int> values) {
    std::vector<Variant> v;
    for (int b : values) v.emplace_back(static_cast<uint8_t>(b));
    return MakeArray(VT_UI1, lb, v);
}

std::vector<int> BytesOf(const Variant& a) {
    std::vector<int> out;
    for (auto& e : ElementsOf(a)) out.push_back(e.raw().bVal);
    return out;
}

struct Strings : testing::Test {
    Ptr<IDispatch> g = Create(L"Global");
    Variant ToBytes(std::wstring_view s, int type) {
        return Call(g.get(), L"StringToByteArray", {Variant(s), Variant(int32_t{type})});
    }
    std::wstring FromBytes(const Variant& b, int type) {
        return Str(Call(g.get(), L"ByteArrayToString", {b, Variant(int32_t{type})}));
    }
};

TEST_F(Strings, BytesPerEncoding) {
    struct {
        const wchar_t* text;
        int type;
        UINT oem;  // 0: any code page
        std::vector<int> bytes;
    } cases[] = {
        {L"AB", kUnicode, 0, {65, 0, 66, 0}}, {L"AB", kAnsi, 0, {65, 66}}, {L"AB", kAscii, 0, {65, 66}},
        {L"\x00e4", kAnsi, 0, {228}}, {L"\x00e4", kAscii, 850, {132}}, {L"\x00e4", kAscii, 437, {132}},
        {L"\x00f8", kAscii, 850, {155}}, {L"\x00c9t\x00e9", kAscii, 850, {144, 116, 130}}, {L"\x20ac", kAnsi, 0, {128}},
        {L"\xac00", kUnicode, 0, {0, 172}}, {L"\xac00", kAnsi, 0, {63}},  // not in the code page: its replacement character
    };
    for (auto& c : cases) {
        // Rows bound to another OEM code page are skipped, so one table serves both languages.
        if (c.oem && GetOEMCP() != c.oem) continue;
        SCOPED_TRACE(testing::Message() << "type " << c.type << " char " << static_cast<int>(c.text[0]));
        Variant b = ToBytes(c.text, c.type);
        ArrayShape s = ShapeOf(b);
        EXPECT_EQ(s.vt, VT_ARRAY | VT_UI1);
        EXPECT_EQ(s.lb, 1);
        // Unicode bytes come low byte first: U+AC00 gives 0 and then 172, which is 0xAC.
        EXPECT_EQ(BytesOf(b), c.bytes);
        // A lone 63 is the question mark put in for a character the code page lacks. The original
        // is lost, so there is nothing to compare on the way back.
        if (c.bytes != std::vector<int>{63}) {
            EXPECT_EQ(FromBytes(b, c.type), c.text);
        }
    }
}

TEST_F(Strings, RoundTripsInEveryEncoding) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_TRUE(GetOEMCP() == 437u || GetOEMCP() == 850u) << GetOEMCP();
    std::printf("code pages: OEM %u, ANSI %u\n", GetOEMCP(), GetACP());
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // e would become part of the character before it.
    const std::wstring latin =
        L"Gr\x00fc\x00df"
        L"e, \x00c4rger & \x00d6l";
    for (int type : {kAscii, kAnsi, kUnicode}) EXPECT_EQ(FromBytes(ToBytes(latin, type), type), latin) << type;
    std::wstring all;
    // Every 37th code unit, starting with NUL and including lone surrogate halves. They survive
    // only if units are copied without being checked as valid UTF-16.
    for (int c = 0; c < 65536; c += 37) all += static_cast<wchar_t>(c);
    all += L'\xffff';
    all += L'\xd800';
    EXPECT_EQ(FromBytes(ToBytes(all, kUnicode), kUnicode), all);
}

TEST_F(Strings, EmptyTextAndEmptyArrays) {
    // The types 7 and -1 are unknown, yet empty input succeeds with them: with nothing to convert,
    // the type is not refused.
    for (int type : {kAscii, kUnicode, 7, -1}) {
        ArrayShape s = ShapeOf(ToBytes(L"", type));
        EXPECT_EQ(s.vt, VT_ARRAY | VT_UI1);
        EXPECT_FALSE(s.allocated);
        EXPECT_EQ(FromBytes(Variant::array(nullptr, VT_UI1), type), L"");
        // An allocated array of length zero reads the same as a null one.
        EXPECT_EQ(FromBytes(Variant::array(SafeArrayCreateVector(VT_UI1, 1, 0), VT_UI1), type), L"");
    }
}

TEST_F(Strings, ByteArraysAreReadFromIndexOne) {
    // The pair 65, 0 makes the letter A. The third byte has no partner and is dropped.
    EXPECT_EQ(FromBytes(Bytes(1, {65, 0, 66}), kUnicode), L"A");
    // Index 0 holds 66 and is skipped, so only the 65 at index 1 is read.
    EXPECT_EQ(FromBytes(Bytes(0, {66, 65}), kAnsi), L"A");
    EXPECT_EQ(FromBytes(Bytes(0, {66}), kAnsi), L"");
    // Without an element 1 the call fails with a subscript error.
    Outcome o = TryCall(g.get(), L"ByteArrayToString", {Bytes(2, {65}), Variant(int32_t{kAnsi})});
    EXPECT_EQ(o.number, RuntimeErrorNumber(9));
    // Arrays of numbers as scripts make them.
    EXPECT_EQ(FromBytes(MakeArray(VT_VARIANT, 1, V({Variant(int16_t{72}), Variant(L"105")})), kAnsi), L"Hi");
}

TEST_F(Strings, BadInput) {
    for (int type : {3, 7, -1}) {
        Outcome a = TryCall(g.get(), L"StringToByteArray", {Variant(L"x"), Variant(int32_t{type})});
        EXPECT_EQ(a.number, qelErrBadCall);
        EXPECT_EQ(a.source, L"Korvel10");
        Outcome b = TryCall(g.get(), L"ByteArrayToString", {Bytes(1, {65}), Variant(int32_t{type})});
        EXPECT_EQ(b.number, qelErrBadCall);
    }
    SAFEARRAYBOUND two[2] = {{2, 1}, {2, 1}};
    // Each value is paired with its error: 13 for what cannot become bytes, 6 for a number such as
    // 300 that exceeds a byte, and a bad call for a byte array with two dimensions.
    struct {
        Variant v;
        HRESULT n;
    } bad[] = {
        {Variant(), RuntimeErrorNumber(13)},
        {Variant::null(), RuntimeErrorNumber(13)},
        {Variant(L"AB"), RuntimeErrorNumber(13)},
        {Variant(g.get()), RuntimeErrorNumber(13)},
        {MakeArray(VT_VARIANT, 1, V({Variant(L"x")})), RuntimeErrorNumber(13)},
        {MakeArray(VT_VARIANT, 1, V({Variant(int32_t{300})})), RuntimeErrorNumber(6)},
        {MakeArray(VT_VARIANT, 1, V({Bytes(1, {65})})), RuntimeErrorNumber(13)},
        {Variant::array(SafeArrayCreate(VT_UI1, 2, two), VT_UI1), qelErrBadCall},
    };
    for (auto& c : bad) {
        Outcome o = TryCall(g.get(), L"ByteArrayToString", {c.v, Variant(int32_t{kAnsi})});
        EXPECT_EQ(o.number, c.n) << "vt " << c.v.vt();
    }
}

TEST_F(Strings, ByteArrayIsPassedByReferenceButNotChanged) {
    Variant b = ToBytes(L"Hi", kUnicode);
    Outcome o = Try(g.get(), L"ByteArrayToString", DISPATCH_METHOD, {ByRef(b.ptr()).raw(), Variant(int32_t{kUnicode}).raw()});
    EXPECT_EQ(Str(o.value), L"Hi");
    EXPECT_EQ(BytesOf(b), (std::vector<int>{72, 0, 105, 0}));
    // A typed byte-array variable.
    VARIANT typed;
    typed.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    // Points at the array pointer inside b, so the callee could replace the array. The pointer
    // saved below shows that it does not.
    typed.pparray = &b.raw().parray;
    SAFEARRAY* before = b.raw().parray;
    // Read as ANSI, the four bytes give H, NUL, i, NUL. The expected string needs its length
    // stated, or it would end at the first NUL.
    EXPECT_EQ(Str(Try(g.get(), L"ByteArrayToString", DISPATCH_METHOD, {typed, Variant(int32_t{kAnsi}).raw()}).value),
        std::wstring(L"H\0i\0", 4));
    EXPECT_EQ(b.raw().parray, before);
}

TEST_F(Strings, FinalizeString) {
    // The ending is added unless the text already has all of it, in the same case: ABC with c
    // becomes ABCc. A partial match is not merged, so b with ab gives bab.
    struct {
        const wchar_t *src, *fin, *result;
    } cases[] = {
        {L"C:\\Temp", L"\\", L"C:\\Temp\\"},
        {L"C:\\Temp\\", L"\\", L"C:\\Temp\\"},
        {L"ABC", L"c", L"ABCc"},
        {L"abc", L"", L"abc"},
        {L"", L"x", L"x"},
        {L"b", L"ab", L"bab"},
        {L"xab", L"ab", L"xab"},
    };
    for (auto& c : cases) EXPECT_EQ(Str(Call(g.get(), L"FinalizeString", {Variant(c.src), Variant(c.fin)})), c.result);
}

TEST_F(Strings, NewTagCountsOnItsOwn) {
    std::wstring first = Str(Call(g.get(), L"NewTag"));
    Ptr<IDispatch> other = Create(L"List");  // object tags count separately
    std::wstring second = Str(Call(Obj(Call(g.get(), L"Qel")).get(), L"NewTag"));
    // Global and Qel draw on one counter, and the List created in between does not advance it. The
    // tags must be decimal text for this sum.
    EXPECT_EQ(std::stol(second), std::stol(first) + 1);
}

}  // namespace
