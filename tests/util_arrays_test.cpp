// The array helpers through IDispatch, on Global and on Library.
#include <gtest/gtest.h>
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// These helpers pin the VARIANT type of a literal. The tests depend on it, since the results
// differ between VT_I2 and VT_I4 even for equal numbers.
Variant I2(int16_t v) { return Variant(v); }
Variant L4(int32_t v) { return Variant(v); }
Variant S(const wchar_t* s) { return Variant(s); }

// The arguments shared by the tests, built anew for each one. Many calls run on g and some on lib
// as well, to show that both forms of the helpers give the same result.
struct Arrays : testing::Test {
    Ptr<IDispatch> g = Create(L"Global");
    // Initialized from g, so it has to stay declared after it.
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    // No SAFEARRAY at all, just an element type: the state of a dynamic array before its first
    // allocation. The next member differs in being allocated, with zero elements and the bounds 0
    // to -1.
    Variant unallocated = Variant::array(nullptr, VT_BSTR);
    Variant emptyVariants = Variant::array(SafeArrayCreateVector(VT_VARIANT, 0, 0), VT_VARIANT);
    // Lower bound 1, so index and value are the same number from 1 to 5, which makes the cuts
    // below easy to read.
    Variant ints = MakeArray(VT_I2, 1, V({I2(1), I2(2), I2(3), I2(4), I2(5)}));
    Variant matrix = [] {
        // Each bound is an element count followed by a lower bound: the first dimension runs from
        // 0 to 1, the second from 1 to 3. The six elements stay Empty.
        SAFEARRAYBOUND b[2] = {{2, 0}, {3, 1}};
        return Variant::array(SafeArrayCreate(VT_VARIANT, 2, b), VT_VARIANT);
    }();
};

TEST_F(Arrays, EmptyAndStaticTestsOnBothForms) {
    // Unallocated and zero-length arrays both count as empty. The matrix does not, although each
    // of its elements is Empty: the test is about elements existing, not about their values.
    struct {
        Variant v;
        bool empty;
    } cases[] = {{unallocated, true}, {emptyVariants, true}, {ints, false}, {MakeArray(VT_VARIANT, 0, V({S(L"x")})), false},
        {matrix, false}};
    for (auto& c : cases) {
        for (IDispatch* o : {g.get(), lib.get()}) {
            EXPECT_EQ(Call(o, L"IsArrayEmpty", {c.v}).raw().boolVal, c.empty ? VARIANT_TRUE : VARIANT_FALSE) << "vt " << c.v.vt();
            // Arrays made at run time can be resized.
            EXPECT_EQ(Call(o, L"IsArrayStatic", {c.v}).raw().boolVal, VARIANT_FALSE);
        }
    }
    for (const Variant& bad : {L4(5), Variant(), Variant::null(), S(L"a"), Variant(g.get())}) {
        for (const wchar_t* fn : {L"IsArrayEmpty", L"IsArrayStatic"}) {
            // Both forms raise the same error number but name themselves differently as its
            // source, so the two outcomes are kept apart.
            Outcome og = TryCall(g.get(), fn, {bad}), ol = TryCall(lib.get(), fn, {bad});
            EXPECT_EQ(og.number, qelErrBadCall);
            EXPECT_EQ(og.source, L"Korvel10");
            EXPECT_EQ(ol.number, qelErrBadCall);
            EXPECT_EQ(ol.source, L"Korvel10.Library");
        }
    }
}

TEST_F(Arrays, FixedSizeArraysAreStatic) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_I4, 0, 3);
    // Set by hand on the descriptor, as this flag is what IsArrayStatic has to recognize.
    sa->fFeatures |= FADF_FIXEDSIZE;
    Variant fixed = Variant::array(sa, VT_I4);
    // Passed as it is (a copy of the Variant would be a new, resizable array).
    EXPECT_EQ(Try(g.get(), L"IsArrayStatic", DISPATCH_METHOD, {fixed.raw()}).value.raw().boolVal, VARIANT_TRUE);
    // Passed by reference as a typed array variable.
    VARIANT ref;
    ref.vt = VT_BYREF | VT_ARRAY | VT_I4;
    // Points at the array pointer inside fixed and owns nothing, so fixed has to outlive the call
    // and ref is not cleared.
    ref.pparray = &fixed.raw().parray;
    EXPECT_EQ(Try(g.get(), L"IsArrayStatic", DISPATCH_METHOD, {ref}).value.raw().boolVal, VARIANT_TRUE);
}

TEST_F(Arrays, BoundsNeverFail) {
    // The fallbacks 100 and 200 match no real bound here, so a result shows where it came from.
    // Unallocated arrays and values that are no arrays give the fallback; the zero-length array
    // gives its true bounds 0 and -1, and the matrix those of its first dimension.
    struct {
        Variant v;
        int32_t lb, ub;
    } cases[] = {{unallocated, 100, 200}, {emptyVariants, 0, -1}, {ints, 1, 5}, {S(L"abc"), 100, 200}, {Variant(), 100, 200},
        {matrix, 0, 1}};
    for (auto& c : cases) {
        for (IDispatch* o : {g.get(), lib.get()}) {
            EXPECT_EQ(I4(Call(o, L"QelLBound", {c.v, L4(100)})), c.lb);
            EXPECT_EQ(I4(Call(o, L"QelUBound", {c.v, L4(200)})), c.ub);
        }
    }
    // With the fallback left out the bounds are 0 and -1, so a loop from lower to upper bound runs
    // zero times.
    EXPECT_EQ(I4(Call(g.get(), L"QelLBound", {unallocated})), 0);
    EXPECT_EQ(I4(Call(g.get(), L"QelUBound", {unallocated})), -1);
    // Global declares IfEmpty in/out but never writes the caller's variable.
    Variant v(L"7");
    // The text "7" is converted to the number 7 for the result, while the variable itself must
    // remain a string.
    Outcome o = Try(g.get(), L"QelUBound", DISPATCH_METHOD, {unallocated.raw(), ByRef(v.ptr()).raw()});
    EXPECT_EQ(I4(o.value), 7);
    EXPECT_EQ(v.vt(), VT_BSTR);
    EXPECT_EQ(Str(v), L"7");
}

TEST_F(Arrays, CutArrayKeepsIndexesAndElementType) {
    // The arguments are a first index and a length: 2 and 3 take the indexes 2 to 4, since 2 + 3 -
    // 1 = 4. The result keeps these indexes instead of starting again at the source's lower bound.
    Variant cut = Call(g.get(), L"CutArray", {ints, L4(2), L4(3)});
    ArrayShape s = ShapeOf(cut);
    EXPECT_EQ(s.vt, VT_ARRAY | VT_I2);
    EXPECT_EQ(s.lb, 2);
    EXPECT_EQ(s.ub, 4);
    EXPECT_EQ(StringsOf(cut), (std::vector<std::wstring>{L"2", L"3", L"4"}));
    // A length of 0 gives an unallocated array of the source's element type, and the first index
    // is not held against the bounds: 99 is accepted.
    for (auto& [first, len] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {99, 0}}) {
        ArrayShape e = ShapeOf(Call(g.get(), L"CutArray", {ints, L4(first), L4(len)}));
        EXPECT_EQ(e.vt, VT_ARRAY | VT_I2);
        EXPECT_FALSE(e.allocated);
    }
    EXPECT_FALSE(ShapeOf(Call(g.get(), L"CutArray", {unallocated, L4(5), L4(2)})).allocated);
    Variant strs = MakeArray(VT_BSTR, 0, V({S(L"a"), S(L"b"), S(L"c")}));
    // The first argument is an index, not a position: in this zero-based array 1 means the second
    // element.
    EXPECT_EQ(StringsOf(Call(g.get(), L"CutArray", {strs, L4(1), L4(2)})), (std::vector<std::wstring>{L"b", L"c"}));

    // Cutting 3 from index 4 would end at 6, beyond the upper bound 5, and index 0 lies below the
    // lower bound 1. Negative lengths, values that are no arrays and two dimensions are refused as
    // well. INT32_MAX with length 2 is told apart: its last index does not fit 32 bits, which is
    // run-time error 6, overflow.
    struct {
        Variant src;
        int32_t first, len;
        HRESULT n;
    } bad[] = {{ints, 4, 3, qelErrBadCall}, {ints, 0, 2, qelErrBadCall}, {ints, 1, -1, qelErrBadCall},
        {L4(3), 1, 1, qelErrBadCall}, {Variant::null(), 1, 1, qelErrBadCall}, {matrix, 1, 1, qelErrBadCall},
        {ints, INT32_MAX, 2, RuntimeErrorNumber(6)}};
    for (auto& b : bad) {
        Outcome o = TryCall(g.get(), L"CutArray", {b.src, L4(b.first), L4(b.len)});
        EXPECT_EQ(o.number, b.n) << b.first << " " << b.len;
        if (b.n == qelErrBadCall) {
            EXPECT_EQ(o.source, L"Korvel10");
        }
    }
}

TEST_F(Arrays, TransformArrayRebases) {
    Variant src = MakeArray(VT_VARIANT, 0, V({S(L"a"), L4(2), Variant::null()}));
    // Three elements moved from base 0 to base 1 run from 1 to 3; the elements keep their own
    // types, as the checks on e show.
    Variant t = Call(g.get(), L"TransformArray", {src, L4(1)});
    ArrayShape s = ShapeOf(t);
    EXPECT_EQ(s.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(s.lb, 1);
    EXPECT_EQ(s.ub, 3);
    auto e = ElementsOf(t);
    EXPECT_EQ(Str(e[0]), L"a");
    EXPECT_EQ(e[1].vt(), VT_I4);
    EXPECT_EQ(e[2].vt(), VT_NULL);
    // Five elements from -10 end at -10 + 5 - 1 = -6.
    EXPECT_EQ(ShapeOf(Call(g.get(), L"TransformArray", {ints, L4(-10)})).ub, -6);
    ArrayShape empty = ShapeOf(Call(g.get(), L"TransformArray", {unallocated, L4(1)}));
    EXPECT_EQ(empty.vt, VT_ARRAY | VT_BSTR);
    EXPECT_FALSE(empty.allocated);
    // Five elements from INT32_MAX - 3 would end one past INT32_MAX, so the new upper bound
    // overflows.
    EXPECT_EQ(TryCall(g.get(), L"TransformArray", {ints, L4(INT32_MAX - 3)}).number, RuntimeErrorNumber(6));
    EXPECT_EQ(TryCall(g.get(), L"TransformArray", {S(L"x"), L4(1)}).number, qelErrBadCall);
}

TEST_F(Arrays, MergeArraysFourCases) {
    // The cases are both arrays filled, only the second filled, only the first filled, and
    // neither. The element type comes from the first array unless it is empty and the second is
    // not.
    Variant strs = MakeArray(VT_BSTR, 1, V({S(L"a"), S(L"b")}));
    Variant oneVar = MakeArray(VT_VARIANT, 0, V({S(L"c")}));
    Variant both = Call(g.get(), L"MergeArrays", {strs, oneVar, L4(1)});
    EXPECT_EQ(ShapeOf(both).vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(ShapeOf(both).lb, 1);
    EXPECT_EQ(StringsOf(both), (std::vector<std::wstring>{L"a", L"b", L"c"}));

    Variant emptyStrs = Variant::array(SafeArrayCreateVector(VT_BSTR, 0, 0), VT_BSTR);
    // With an empty first array the second one is returned with its own element type, moved from
    // base 5 to base 1.
    Variant second = Call(g.get(), L"MergeArrays", {emptyStrs, MakeArray(VT_VARIANT, 5, V({L4(9)})), L4(1)});
    ArrayShape s = ShapeOf(second);
    EXPECT_EQ(s.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(s.lb, 1);
    EXPECT_EQ(s.ub, 1);

    Variant first = Call(g.get(), L"MergeArrays", {ints, unallocated, L4(0)});
    EXPECT_EQ(ShapeOf(first).vt, VT_ARRAY | VT_I2);
    EXPECT_EQ(ShapeOf(first).lb, 0);
    EXPECT_EQ(ShapeOf(first).ub, 4);

    // The requested base 7 has no effect here, because there is no element to place.
    Variant none = Call(g.get(), L"MergeArrays", {emptyStrs, unallocated, L4(7)});
    ArrayShape n = ShapeOf(none);
    EXPECT_EQ(n.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(n.lb, 0) << "Src1 unchanged, not re-based";
    EXPECT_EQ(n.ub, -1);

    // Src2's elements take Src1's element type.
    Variant bytes = MakeArray(VT_UI1, 1, V({L4(1), L4(2)}));
    Variant merged = Call(g.get(), L"MergeArrays", {bytes, MakeArray(VT_VARIANT, 0, V({S(L"3"), 4.0})), L4(1)});
    EXPECT_EQ(ShapeOf(merged).vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(StringsOf(merged), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(TryCall(g.get(), L"MergeArrays", {bytes, MakeArray(VT_VARIANT, 0, V({S(L"x")})), L4(1)}).number,
        RuntimeErrorNumber(13));
    // 300 is a number but exceeds the byte range of 0 to 255, hence overflow; the text "x" above
    // is no number, hence error 13, type mismatch.
    EXPECT_EQ(TryCall(g.get(), L"MergeArrays", {bytes, MakeArray(VT_VARIANT, 0, V({L4(300)})), L4(1)}).number,
        RuntimeErrorNumber(6));
    EXPECT_EQ(TryCall(g.get(), L"MergeArrays", {bytes, S(L"x"), L4(1)}).number, qelErrBadCall);
    EXPECT_EQ(TryCall(g.get(), L"MergeArrays", {Variant(), bytes, L4(1)}).number, qelErrBadCall);
    // Two and two bytes make four elements, and INT32_MAX - 2 + 4 - 1 is one more than a 32-bit
    // index can hold.
    EXPECT_EQ(TryCall(g.get(), L"MergeArrays", {bytes, bytes, L4(INT32_MAX - 2)}).number, RuntimeErrorNumber(6));
}

// Src2's objects and dates written into Src1's typed array: the merged array holds its own
// reference to each object and lets it go with itself; each date is exact.
TEST_F(Arrays, MergeArraysWritesObjectsAndDatesIntoTypedArrays) {
    Ptr<IDispatch> o1 = Create(L"Collection"), o2 = Create(L"Collection");
    // Reads the reference count without changing it: AddRef raises it by one, and Release returns
    // what is left.
    auto references = [](IDispatch* o) {
        o->AddRef();
        return o->Release();
    };
    const ULONG before = references(o2.get());
    {
        Variant objs = MakeArray(VT_DISPATCH, 1, V({Variant(o1.get())}));
        Variant merged = Call(g.get(), L"MergeArrays",
            {objs, MakeArray(VT_VARIANT, 0, V({Variant(o2.get()), Variant(static_cast<IDispatch*>(nullptr))})), L4(1)});
        ASSERT_EQ(ShapeOf(merged).vt, VT_ARRAY | VT_DISPATCH);
        std::vector<IDispatch*> got;
        for (LONG i = 1; i <= 3; ++i) {
            IDispatch* d = nullptr;
            ASSERT_EQ(SafeArrayGetElement(merged.raw().parray, &i, &d), S_OK);
            got.push_back(d);
            // SafeArrayGetElement adds a reference for the caller. Without this release the count
            // checked below would be too high; the bare pointer in got stays valid because merged
            // still holds the object.
            if (d) d->Release();
        }
        EXPECT_EQ(got, (std::vector<IDispatch*>{o1.get(), o2.get(), nullptr}));
        // The temporary argument array ended with its statement, so the one additional reference
        // is the merged array's own.
        EXPECT_EQ(references(o2.get()), before + 1);
    }
    EXPECT_EQ(references(o2.get()), before);

    Variant dates = MakeArray(VT_DATE, 1, V({Variant::date(45000.75)}));
    Variant merged =
        Call(g.get(), L"MergeArrays", {dates, MakeArray(VT_VARIANT, 0, V({Variant(1.25), Variant::date(-2.5)})), L4(1)});
    ASSERT_EQ(ShapeOf(merged).vt, VT_ARRAY | VT_DATE);
    std::vector<DATE> values;
    for (LONG i = 1; i <= 3; ++i) {
        DATE d = 0;
        ASSERT_EQ(SafeArrayGetElement(merged.raw().parray, &i, &d), S_OK);
        values.push_back(d);
    }
    // These values are exact in binary floating point, so they can be compared for equality: a
    // plain 1.25 becomes a date without rounding.
    EXPECT_EQ(values, (std::vector<DATE>{45000.75, 1.25, -2.5}));
}

TEST_F(Arrays, TransformPArrayFlattensOneLevel) {
    Variant inner = MakeArray(VT_VARIANT, 0, V({L4(2), L4(3)}));
    Variant p = MakeArray(VT_VARIANT, 0, V({L4(1), inner, L4(4)}));
    // Preset to the opposite of the expected answer, here and before the next call, so the check
    // proves that the call wrote it.
    Variant found(false);
    Outcome o = Try(g.get(), L"TransformPArray", DISPATCH_METHOD, {p.raw(), ByRef(found.ptr()).raw()});
    ASSERT_EQ(o.hr, S_OK);
    EXPECT_EQ(StringsOf(o.value), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(ShapeOf(o.value).lb, 0);
    EXPECT_EQ(found.raw().boolVal, VARIANT_TRUE);

    Variant flat = MakeArray(VT_VARIANT, 3, V({L4(1), S(L"x")}));
    found = Variant(true);
    o = Try(g.get(), L"TransformPArray", DISPATCH_METHOD, {flat.raw(), ByRef(found.ptr()).raw()});
    // Without a nested array the source's lower bound 3 is kept, whereas a flattened result starts
    // at 0.
    EXPECT_EQ(ShapeOf(o.value).lb, 3);
    EXPECT_EQ(found.raw().boolVal, VARIANT_FALSE);

    // Only one level: a doubly nested array stays an element.
    Variant deep = MakeArray(VT_VARIANT, 0, V({MakeArray(VT_VARIANT, 0, V({inner}))}));
    auto e = ElementsOf(Call(g.get(), L"TransformPArray", {deep}));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].isArray());

    // A source whose only element is an empty array gives an allocated result with no elements,
    // unlike CutArray, which returns an unallocated one.
    ArrayShape none = ShapeOf(Call(g.get(), L"TransformPArray", {MakeArray(VT_VARIANT, 5, V({emptyVariants}))}));
    EXPECT_TRUE(none.allocated);
    EXPECT_EQ(none.lb, 0);
    EXPECT_EQ(none.ub, -1);
    EXPECT_EQ(TryCall(g.get(), L"TransformPArray", {L4(1)}).number, qelErrUnexpected);
    // An unallocated array has no bounds to walk, which gives error 9, subscript out of range, and
    // not the error for a value that is no array.
    EXPECT_EQ(TryCall(g.get(), L"TransformPArray", {unallocated}).number, RuntimeErrorNumber(9));
}

TEST_F(Arrays, MaxAndMinOverNestedArrays) {
    Variant nested7 = MakeArray(VT_VARIANT, 0, V({L4(7)}));
    Variant nested9 = MakeArray(VT_VARIANT, 0, V({MakeArray(VT_VARIANT, 0, V({L4(9)}))}));
    // The winner is returned with its own type. Of equal values the first one wins: a Long 3, an
    // Integer 1 and a Long 1 give the Integer as minimum. Empty counts as 0 beside a number and as
    // "" beside a string, True counts as -1, and "9" exceeds "10" because strings are compared by
    // character.
    struct {
        std::vector<Variant> args;
        const wchar_t* max;
        VARTYPE maxVt;
        const wchar_t* min;
        VARTYPE minVt;
    } cases[] = {
        {{L4(3), nested7, nested9, L4(2)}, L"9", VT_I4, L"2", VT_I4},
        {{L4(3), I2(1), L4(1)}, L"3", VT_I4, L"1", VT_I2},
        {{2.5, S(L"10"), S(L"9")}, L"9", VT_BSTR, L"2.5", VT_R8},  // a number is less than a string; strings binary
        {{Variant(), L4(-1)}, L"", VT_EMPTY, L"-1", VT_I4},
        {{Variant(), S(L"1")}, L"1", VT_BSTR, L"", VT_EMPTY},
        {{Variant(true), I2(0)}, L"0", VT_I2, L"-1", VT_BOOL},
        {{Variant(uint8_t{200}), Variant::currency(2000000)}, L"200", VT_UI1, L"200", VT_UI1},
        {{ints}, L"5", VT_I2, L"1", VT_I2},
        {{matrix, L4(1)}, L"1", VT_I4, L"", VT_EMPTY},
    };
    for (auto& c : cases) {
        // Flat copies of the VARIANT structures: args keeps owning the strings and arrays, so raw
        // is used while c lives and is not cleared.
        std::vector<VARIANT> raw;
        for (auto& a : c.args) raw.push_back(a.raw());
        Outcome mx = Try(g.get(), L"Max", DISPATCH_METHOD, raw), mn = Try(g.get(), L"Min", DISPATCH_METHOD, raw);
        ASSERT_EQ(mx.hr, S_OK);
        ASSERT_EQ(mn.hr, S_OK);
        EXPECT_EQ(mx.value.vt(), c.maxVt);
        EXPECT_EQ(Str(mx.value), c.max);
        EXPECT_EQ(mn.value.vt(), c.minVt);
        EXPECT_EQ(Str(mn.value), c.min);
    }
    // A text that is no number fails beside a number in either order, and Null, dates and objects
    // fail too. Arguments that are all empty arrays leave nothing to compare, which is error 9
    // instead.
    struct {
        std::vector<Variant> args;
        HRESULT n;
    } bad[] = {
        {{}, qelErrBadCall},
        {{L4(2), S(L"abc")}, qelErrBadCall},
        {{S(L"abc"), L4(2)}, qelErrBadCall},
        {{L4(1), Variant::null()}, qelErrBadCall},
        {{L4(1), Variant::date(1.0)}, qelErrBadCall},
        {{L4(1), Variant(g.get())}, qelErrBadCall},
        {{emptyVariants, unallocated}, RuntimeErrorNumber(9)},
    };
    for (auto& b : bad) {
        std::vector<VARIANT> raw;
        for (auto& a : b.args) raw.push_back(a.raw());
        for (const wchar_t* fn : {L"Max", L"Min"}) {
            Outcome o = Try(g.get(), fn, DISPATCH_METHOD, raw);
            EXPECT_EQ(o.number, b.n);
            if (b.n == qelErrBadCall) {
                EXPECT_EQ(o.source, L"Korvel10");
            }
        }
    }
    // Nesting is walked without recursion of our own (the platform copies arrays recursively).
    Variant deep = L4(42);
    for (int i = 0; i < 1000; ++i) deep = MakeArray(VT_VARIANT, 0, V({deep}));
    // The 42 lies a thousand levels down and the rival is 1, so the right answer shows that the
    // innermost element was reached.
    EXPECT_EQ(I4(Call(g.get(), L"Max", {deep, L4(1)})), 42);
}

TEST_F(Arrays, IncrAndDecrUseVariantArithmetic) {
    // The type widens when the result does not fit: 32767 + 1 becomes a Long, INT32_MAX + 1 a
    // Double, and the byte 255 + 1 an Integer. Two strings are added as numbers, so "5" and "1"
    // give 6 and not "51"; Empty counts as 0 and True as -1.
    struct {
        Variant what, by;
        bool incr;
        VARTYPE vt;
        const wchar_t* value;
    } cases[] = {
        {I2(32767), Variant(), true, VT_I4, L"32768"},
        {I2(5), Variant(), true, VT_I2, L"6"},
        {I2(5), Variant(), false, VT_I2, L"4"},
        {L4(INT32_MAX), Variant(), true, VT_R8, L"2147483648"},
        {Variant(uint8_t{255}), Variant(uint8_t{1}), true, VT_I2, L"256"},
        {2.5, L4(2), false, VT_R8, L"0.5"},
        {S(L"5"), S(L"1"), true, VT_R8, L"6"},
        {Variant(), Variant(), true, VT_I2, L"1"},
        {Variant(true), Variant(), true, VT_I2, L"0"},
    };
    for (auto& c : cases) {
        // The call writes into its argument, so it works on a copy and c.what stays available for
        // the messages.
        Variant var = c.what;
        std::vector<VARIANT> raw{ByRef(var.ptr()).raw()};
        // An Empty step stands for leaving the argument out, in which case the step is 1.
        if (!c.by.isEmpty()) raw.push_back(c.by.raw());
        Outcome o = Try(g.get(), c.incr ? L"Incr" : L"Decr", DISPATCH_METHOD, raw);
        ASSERT_EQ(o.hr, S_OK) << Str(c.what);
        EXPECT_EQ(var.vt(), c.vt) << Str(c.what);
        EXPECT_EQ(Str(var), c.value);
        EXPECT_EQ(Str(o.value), c.value);
    }
    for (const Variant& bad : {Variant::date(3.0), S(L"x"), Variant::null(), Variant(g.get()), ints}) {
        Variant var = bad;
        Outcome o = Try(g.get(), L"Incr", DISPATCH_METHOD, {ByRef(var.ptr()).raw()});
        EXPECT_EQ(o.number, qelErrBadParam);
        EXPECT_EQ(o.source, L"Korvel10");
        EXPECT_EQ(var.vt(), bad.vt()) << "unchanged";
        // A bad step must be refused as well, even though the variable itself is a valid number.
        Variant n = I2(1);
        EXPECT_EQ(Try(g.get(), L"Decr", DISPATCH_METHOD, {ByRef(n.ptr()).raw(), bad.raw()}).number, qelErrBadParam);
        EXPECT_EQ(n.vt(), VT_I2);
    }
    // A typed by-reference variable takes the result converted to its type.
    short typed = 4;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &typed;
    // The storage is a plain short behind VT_BYREF, so the sum has to be written back as a short
    // and cannot change the variable's type.
    Try(g.get(), L"Incr", DISPATCH_METHOD, {ref});
    EXPECT_EQ(typed, 5);
}

TEST_F(Arrays, SwapVarsNeedsEqualTypeNames) {
    Variant a(L"a"), b(L"b");
    ASSERT_EQ(Try(g.get(), L"SwapVars", DISPATCH_METHOD, {ByRef(a.ptr()).raw(), ByRef(b.ptr()).raw()}).hr, S_OK);
    EXPECT_EQ(Str(a), L"b");
    EXPECT_EQ(Str(b), L"a");

    Ptr<IDispatch> l1 = Create(L"List"), l2 = Create(L"List");
    Variant o1(l1.get()), o2(l2.get());
    ASSERT_EQ(Try(g.get(), L"SwapVars", DISPATCH_METHOD, {ByRef(o1.ptr()).raw(), ByRef(o2.ptr()).raw()}).hr, S_OK);
    // The objects are compared by identity: the pointers trade places, and the contents of the
    // lists are not involved.
    EXPECT_EQ(o1.raw().pdispVal, l2.get());
    EXPECT_EQ(o2.raw().pdispVal, l1.get());

    // Equal VARIANT types are not enough: a List and a Global are both objects but differ in type
    // name, as do an object and an empty object reference. Integer and Long, or arrays of them,
    // differ too, even when the numbers are equal.
    struct {
        Variant x, y;
    } bad[] = {{I2(1), L4(1)}, {S(L"1"), L4(1)}, {Variant(), Variant::null()}, {Variant(l1.get()), Variant(g.get())},
        {ints, MakeArray(VT_I4, 1, V({L4(1)}))}, {Variant(l1.get()), Variant(static_cast<IDispatch*>(nullptr))}};
    for (auto& c : bad) {
        // Copies again, so that the types afterwards can be compared with the originals to show
        // that a refused swap leaves both in place.
        Variant x = c.x, y = c.y;
        Outcome o = Try(g.get(), L"SwapVars", DISPATCH_METHOD, {ByRef(x.ptr()).raw(), ByRef(y.ptr()).raw()});
        EXPECT_EQ(o.number, qelErrBadParam);
        EXPECT_EQ(x.vt(), c.x.vt());
        EXPECT_EQ(y.vt(), c.y.vt());
    }
}

TEST_F(Arrays, ScriptArraysArriveByReference) {
    // A script variable holding an array of Variants, passed by reference.
    Variant arr = MakeArray(VT_VARIANT, 0, V({L4(5), L4(8)}));
    // The helpers have to look through the reference to find the array: index 1 with length 1 is
    // its second element, 8.
    Outcome o = Try(g.get(), L"CutArray", DISPATCH_METHOD, {ByRef(arr.ptr()).raw(), L4(1).raw(), L4(1).raw()});
    EXPECT_EQ(StringsOf(o.value), (std::vector<std::wstring>{L"8"}));
    EXPECT_EQ(I4(Try(g.get(), L"Max", DISPATCH_METHOD, {ByRef(arr.ptr()).raw()}).value), 8);
    EXPECT_EQ(Try(g.get(), L"IsArrayEmpty", DISPATCH_METHOD, {ByRef(arr.ptr()).raw()}).value.raw().boolVal, VARIANT_FALSE);
}

}  // namespace
