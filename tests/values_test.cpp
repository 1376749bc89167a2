// The value and array module: the numeric test, the fixed-size test and the comparison, where
// earlier copies of these answered differently, and what the library functions build on them.
#include <gtest/gtest.h>
#include "com/coerce.h"
#include "com/safearray.h"
#include "com/values.h"
#include "support/dispatch.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::test;

namespace {

TEST(Values, NumericTest) {
    LONG n = 7;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &n;
    struct {
        Variant v;
        bool numeric;
    } cases[] = {
        {Variant(int16_t{1}), true},
        {Variant(2.5), true},
        {Variant::currency(10000), true},
        {Variant(true), true},
        {Variant(), true},
        {Variant(L"12"), true},
        {Variant(L"1E+400"), true},   // reads as a number, beyond Double
        {Variant::date(1.0), false},  // dates are not numeric
        {Variant::null(), false},
        {Variant(L"x"), false},
        {Variant(L""), false},
        {Variant::missing(), false},
        {MakeArray(VT_I4, 0, V({Variant(1)})), false},
        {Variant(ref), true},
    };
    for (auto& c : cases) EXPECT_EQ(com::IsNumeric(c.v.raw()), c.numeric) << "vt " << c.v.vt();
    EXPECT_TRUE(com::IsNumeric(ref));
}

TEST(Values, FixedSizeAndResizableArrays) {
    struct {
        USHORT features;
        bool locked, fixed, resizable;
    } cases[] = {
        {0, false, false, true}, {0, true, false, false},  // temporarily locked: not fixed, but cannot be resized now
        {FADF_FIXEDSIZE, false, true, false}, {FADF_STATIC, false, true, false}, {FADF_EMBEDDED, false, true, false},
        {FADF_AUTO, false, true, false},  // on the stack
    };
    for (auto& c : cases) {
        com::SafeArray sa = com::NewVector(VT_I4, 0, 2);
        sa->fFeatures |= c.features;
        if (c.locked) SafeArrayLock(sa.get());
        EXPECT_EQ(com::IsFixedSize(sa.get()), c.fixed) << c.features;
        EXPECT_EQ(com::IsResizable(sa.get()), c.resizable) << c.features << " " << c.locked;
        if (c.locked) SafeArrayUnlock(sa.get());
        sa->fFeatures &= static_cast<USHORT>(~c.features);
    }
    EXPECT_FALSE(com::IsFixedSize(nullptr));
    EXPECT_FALSE(com::IsResizable(nullptr));
}

TEST(Values, ComparisonAndTheMixedKindRulesOfMaxAndMin) {
    int16_t three = 3;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &three;
    struct {
        Variant a, b;
        int result;
    } cases[] = {
        {Variant(int16_t{1}), Variant(1.0), 0},
        {Variant(2), Variant(2.5), -1},
        {Variant(), Variant(0), 0},
        {Variant(L"a"), Variant(L"B"), 1},  // binary: 'B' < 'a'
        {Variant(L"ab"), Variant(L"abc"), -1},
        {Variant(L""), Variant(L""), 0},
        {Variant::null(), Variant(1), com::kCompareNull},
        {Variant(ref), Variant(2), 1},
    };
    for (auto& c : cases) EXPECT_EQ(com::Compare(c.a.raw(), c.b.raw()), c.result) << c.a.vt() << " " << c.b.vt();

    // Max and Min add their own rules for mixed kinds: a number is less than any string.
    Ptr<IDispatch> g = Create(L"Global");
    EXPECT_EQ(Str(Call(g.get(), L"Max", {Variant(5), Variant(L"1")})), L"1");
    EXPECT_EQ(I4(Call(g.get(), L"Min", {Variant(L"1"), Variant(5)})), 5);
}

// Booleans as text are the user's locale's words, and the words (the English ones in every
// locale) turn back into booleans; numbers and dates keep their plain text.
TEST(Values, BooleansBecomeTheLocalesWordsAndTheWordsBooleans) {
    const bool german = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN;
    const std::wstring yes = german ? L"Wahr" : L"True", no = german ? L"Falsch" : L"False";
    auto text = [](const Variant& v) {
        Variant s = com::Coerce(v.raw(), VT_BSTR);
        return std::wstring(com::BstrView(s.raw()));
    };
    EXPECT_EQ(text(Variant(true)), yes);
    EXPECT_EQ(text(Variant(false)), no);
    VARIANT_BOOL flag = VARIANT_TRUE;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_BOOL;
    ref.pboolVal = &flag;
    EXPECT_EQ(text(Variant(ref)), yes) << "by reference";
    EXPECT_EQ(text(Variant(-1)), L"-1");
    EXPECT_EQ(text(Variant(2.5)), german ? L"2,5" : L"2.5");
    EXPECT_EQ(text(Variant::date(2.5)), Str(Variant::date(2.5)));

    struct {
        std::wstring given;
        bool value;
    } words[] = {{yes, true}, {no, false}, {L"True", true}, {L"FALSE", false}, {L"-1", true}, {L"0", false}, {L"2", true}};
    for (auto& w : words) {
        Variant b = com::Coerce(Variant(std::wstring_view(w.given)).raw(), VT_BOOL);
        EXPECT_EQ(b.raw().boolVal != VARIANT_FALSE, w.value) << w.given;
    }
    Variant none;
    EXPECT_EQ(com::TryCoerce(Variant(L"maybe").raw(), VT_BOOL, none), DISP_E_TYPEMISMATCH);

    // Through members: a string parameter given a boolean, a boolean parameter given a word.
    Ptr<IDispatch> b = Create(L"QelVariant");
    Put(b.get(), L"DataString", Variant(true));
    EXPECT_EQ(Str(Call(b.get(), L"DataString")), yes);
    Put(b.get(), L"ReadOnly", Variant(std::wstring_view(yes)));
    EXPECT_NE(Call(b.get(), L"ReadOnly").raw().boolVal, VARIANT_FALSE);
}

TEST(Values, ArrayShapes) {
    EXPECT_FALSE(com::BoundsOf(nullptr));
    Variant unallocated = com::UnallocatedArray(VT_BSTR);
    EXPECT_TRUE(com::IsEmptyArray(unallocated.raw()));
    EXPECT_EQ(com::ElementCount(com::ArrayOf(unallocated.raw())), 0);
    Variant none = com::ToVariant(com::NewVector(VT_VARIANT, 0, 0), VT_VARIANT);
    EXPECT_TRUE(com::IsEmptyArray(none.raw()));
    auto b = com::BoundsOf(com::ArrayOf(none.raw()));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->lb, 0);
    EXPECT_EQ(b->ub, -1);
    SAFEARRAYBOUND dims[2] = {{2, 0}, {3, 1}};
    Variant matrix = Variant::array(SafeArrayCreate(VT_I4, 2, dims), VT_I4);
    EXPECT_EQ(com::ElementCount(com::ArrayOf(matrix.raw())), 6);
    EXPECT_FALSE(com::BoundsOf(com::ArrayOf(matrix.raw()), 3));
    EXPECT_THROW(com::NewVector(VT_I4, LONG_MAX, 2), com::Error);
}

}  // namespace
