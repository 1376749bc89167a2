// The members that only read an array argument read it where the caller keeps it: by value, by
// reference to a Variant and by reference to a typed array variable they answer alike, and the
// caller's array is left as it was (same array, not locked, same elements, no element copied).
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "support/dispatch.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::test;

namespace {

// A type not listed appears by number, so VT_UNKNOWN reads as "vt13" in the traces of the last
// test.
std::string VtName(VARTYPE vt) {
    switch (vt) {
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R8: return "R8";
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "BOOL";
    case VT_UI1: return "UI1";
    case VT_VARIANT: return "VARIANT";
    case VT_EMPTY: return "EMPTY";
    default: return "vt" + std::to_string(vt);
    }
}

// A scalar as "TYPE text" in the invariant locale (the suite also runs in German).
std::string Scalar(const VARIANT& v) {
    // Handled apart because the conversion below, called without flags, would give -1 or 0 for a
    // Boolean.
    if (v.vt == VT_BOOL) return std::string("BOOL ") + (v.boolVal ? "True" : "False");
    Variant s;
    // A value without a text form renders as its type and a question mark, so a mismatch still
    // shows which type came back.
    if (FAILED(VariantChangeTypeEx(s.ptr(), const_cast<VARIANT*>(&v), LOCALE_INVARIANT, 0, VT_BSTR))) return VtName(v.vt) + " ?";
    return VtName(v.vt) + " " + Narrow(Str(s));
}

// A value as text: scalars by Scalar, arrays as "TYPE[lb..ub] e1,e2" (elements of Variant
// arrays with their types), the unallocated array as "TYPE[]".
std::string Render(const Variant& v) {
    if (!v.isArray()) return Scalar(v.raw());
    const VARTYPE elem = v.vt() & VT_TYPEMASK;
    ArrayShape s = ShapeOf(v);
    // Has to come before the bounds are used, since an unallocated array has none.
    if (!s.allocated) return VtName(elem) + "[]";
    std::string out = VtName(elem) + "[" + std::to_string(s.lb) + ".." + std::to_string(s.ub) + "]";
    bool first = true;
    for (const Variant& e : ElementsOf(v)) {
        std::string t = e.isArray() ? Render(e) : Scalar(e.raw());
        // In a typed array the bounds text already names the element type, so "I4 -2" is shortened
        // to "-2". Elements of Variant arrays keep their types because these can differ.
        if (elem != VT_VARIANT) t = t.substr(t.find(' ') + 1);
        // The leading space belongs to the first element, so an empty array ends right after its
        // bounds, as in "VARIANT[0..-1]".
        out += (first ? " " : ",") + t;
        first = false;
    }
    return out;
}

std::string Render(const Outcome& o) {
    if (o.ok()) return Render(o.value);
    char buf[32];
    // Eight hex digits, so runtime error 9 appears as 800A0009.
    std::snprintf(buf, sizeof buf, "error %08lX", static_cast<unsigned long>(o.number));
    return buf;
}

enum ArrayName { kOffset, kVariants, kNested, kEmpty, kUnallocated, kFixed, kBytes, kBytesFrom0, kStrings };

// Builds a new array at each call, so no test run sees changes made by another.
Variant MakeNamed(ArrayName a) {
    switch (a) {
    case kOffset:
        // Four elements from -3 give the bounds -3 to 0, so the upper bound of 0 is a real index
        // here and not a sign of emptiness.
        return MakeArray(VT_I4, -3, V({Variant(int32_t{4}), Variant(int32_t{-2}), Variant(int32_t{9}), Variant(int32_t{0})}));
    case kVariants: return MakeArray(VT_VARIANT, 5, V({Variant(2.5), Variant(L"7"), Variant(int32_t{3})}));
    case kNested: {
        Variant inner = MakeArray(VT_VARIANT, 0, V({Variant(8.5), Variant(int32_t{-1})}));
        return MakeArray(VT_VARIANT, 2, V({Variant(int32_t{1}), inner, Variant(int32_t{3})}));
    }
    // Allocated with no elements, giving bounds 0 to -1. The unallocated array below is a null
    // pointer without bounds, and the bound members then return the caller's default instead.
    case kEmpty: return Variant::array(SafeArrayCreateVector(VT_VARIANT, 0, 0), VT_VARIANT);
    case kUnallocated: return Variant::array(nullptr, VT_BSTR);
    case kFixed: {
        Variant f = MakeArray(VT_I4, 1, V({Variant(int32_t{1}), Variant(int32_t{2})}));
        f.raw().parray->fFeatures |= FADF_FIXEDSIZE;
        return f;
    }
    case kBytes: return MakeArray(VT_UI1, 1, V({Variant(uint8_t{72}), Variant(uint8_t{105})}));
    case kBytesFrom0: return MakeArray(VT_UI1, 0, V({Variant(uint8_t{66}), Variant(uint8_t{65})}));
    case kStrings: return MakeArray(VT_BSTR, 1, V({Variant(L"a"), Variant(L"b")}));
    }
    return {};
}

// The three ways a client passes an array variable.
enum Passing { kByValue, kByVariantRef, kByTypedRef };
const char* const kPassingNames[] = {"by value", "by reference to a Variant", "by reference to a typed array"};

// The result borrows from holder and owns nothing: by value it shares the same SAFEARRAY,
// otherwise it points into holder. So holder must outlive it, and the result must not be cleared.
VARIANT Passed(Variant& holder, Passing p) {
    VARIANT v;
    if (p == kByValue) return holder.raw();
    if (p == kByVariantRef) {
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = holder.ptr();
        return v;
    }
    v.vt = VT_BYREF | holder.vt();
    // The address of holder's own pointer lets a callee replace the array, which the pointer
    // comparison in the test would reveal.
    v.pparray = &holder.raw().parray;
    return v;
}

struct Case {
    const wchar_t* member;
    ArrayName array;
    std::vector<Variant> rest;  // the arguments after the array
    // Written in the form Render produces, type name included, so a right value of the wrong type
    // fails as well.
    const char* expected;
};

Variant L4(int32_t v) { return Variant(v); }

TEST(ArraysInPlace, EveryReadingMemberAnswersAlikeHoweverTheArrayIsPassed) {
    // Max and Min compare by numeric value, go into nested arrays and return the winner in its own
    // type: from 2.5, "7" and 3 comes the text 7. CutArray takes a start index and a count, so -2
    // and 2 give the elements -2 and 9 with their old indexes. MergeArrays keeps the first array's
    // element type, so 2.5 becomes 2 in a Long array. ByteArrayToString starts at the given index:
    // with 1, an array from 0 loses its first byte.
    const Case cases[] = {
        {L"IsArrayEmpty", kOffset, {}, "BOOL False"},
        {L"IsArrayEmpty", kEmpty, {}, "BOOL True"},
        {L"IsArrayEmpty", kUnallocated, {}, "BOOL True"},
        {L"IsArrayStatic", kOffset, {}, "BOOL False"},
        {L"IsArrayStatic", kFixed, {}, "BOOL True"},
        {L"IsArrayStatic", kEmpty, {}, "BOOL False"},
        {L"IsArrayStatic", kNested, {}, "BOOL False"},
        {L"QelLBound", kOffset, {L4(100)}, "I4 -3"},
        {L"QelLBound", kEmpty, {L4(100)}, "I4 0"},
        {L"QelLBound", kUnallocated, {L4(100)}, "I4 100"},
        {L"QelLBound", kVariants, {}, "I4 5"},
        {L"QelUBound", kOffset, {L4(200)}, "I4 0"},
        {L"QelUBound", kEmpty, {L4(200)}, "I4 -1"},
        {L"QelUBound", kUnallocated, {L4(200)}, "I4 200"},
        {L"QelUBound", kNested, {}, "I4 4"},
        {L"Max", kOffset, {}, "I4 9"},
        {L"Max", kVariants, {}, "BSTR 7"},
        {L"Max", kNested, {}, "R8 8.5"},
        {L"Max", kNested, {L4(10)}, "I4 10"},
        {L"Max", kEmpty, {}, "error 800A0009"},
        {L"Max", kEmpty, {Variant(int16_t{3})}, "I2 3"},
        {L"Max", kUnallocated, {Variant(2.5)}, "R8 2.5"},
        {L"Max", kStrings, {}, "error 8004040E"},
        {L"Min", kOffset, {}, "I4 -2"},
        {L"Min", kNested, {}, "I4 -1"},
        {L"Min", kVariants, {}, "R8 2.5"},
        {L"CutArray", kOffset, {L4(-2), L4(2)}, "I4[-2..-1] -2,9"},
        {L"CutArray", kOffset, {L4(-4), L4(2)}, "error 8004040E"},
        {L"TransformArray", kOffset, {L4(1)}, "I4[1..4] 4,-2,9,0"},
        {L"TransformArray", kUnallocated, {L4(1)}, "BSTR[]"},
        {L"TransformPArray", kNested, {}, "VARIANT[2..5] I4 1,R8 8.5,I4 -1,I4 3"},
        {L"TransformPArray", kEmpty, {}, "VARIANT[0..-1]"},
        {L"MergeArrays", kOffset, {MakeNamed(kVariants), L4(0)}, "I4[0..6] 4,-2,9,0,2,7,3"},
        {L"MergeArrays", kEmpty, {MakeNamed(kEmpty), L4(3)}, "VARIANT[0..-1]"},
        {L"ByteArrayToString", kBytes, {L4(1)}, "BSTR Hi"},
        {L"ByteArrayToString", kBytesFrom0, {L4(1)}, "BSTR A"},
        {L"ByteArrayToString", kEmpty, {L4(1)}, "BSTR "},
        {L"StringArrayToList", kStrings, {}, "BSTR a b"},
        {L"StringArrayToList", kUnallocated, {}, "BSTR "},
        {L"StringArrayToList", kOffset, {}, "error 8004040E"},
    };
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    for (const Case& c : cases) {
        // The same members exist on both objects and must answer alike.
        for (IDispatch* o : {g.get(), lib.get()}) {
            for (Passing p : {kByValue, kByVariantRef, kByTypedRef}) {
                SCOPED_TRACE(Narrow(c.member) + " of array " + std::to_string(c.array) + ", " + kPassingNames[p] +
                             (o == g.get() ? ", Global" : ", Library"));
                // Made anew for each call, so a change made by one way of passing cannot hide in
                // the next.
                Variant holder = MakeNamed(c.array);
                SAFEARRAY* before = holder.raw().parray;
                const std::string contents = Render(holder);
                // These are plain copies without ownership; holder and the case's own Variants
                // keep the data alive during the call.
                std::vector<VARIANT> args{Passed(holder, p)};
                for (const Variant& r : c.rest) args.push_back(r.raw());
                std::string got = Render(Try(o, c.member, DISPATCH_METHOD, args));
                // The Library form names its class as the source; the number is the same.
                EXPECT_EQ(got, c.expected);
                EXPECT_EQ(holder.raw().parray, before);
                // An unallocated array has no descriptor to look at. For the others, a lock left
                // behind would make a later resize or destroy fail.
                if (before) {
                    EXPECT_EQ(before->cLocks, 0u);
                }
                // The pointer check misses elements changed in place; this one finds them.
                EXPECT_EQ(Render(holder), contents);
            }
        }
    }
}

// An object that counts the references taken on it: a copy of an array holding it takes one.
class Counted final : public IUnknown {
public:
    virtual ~Counted() = default;
    // Only ever grows. Release does not lower it, so a copy taken and freed again within a call
    // still leaves its trace.
    long addRefs = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        ++addRefs;
        return ++refs_;
    }
    // Does not delete at zero, because the object lives on the stack of the test.
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

private:
    ULONG refs_ = 1;
};

TEST(ArraysInPlace, NoElementIsCopied) {
    Counted obj;
    Ptr<IDispatch> g = Create(L"Global");
    // These members return no array. One that builds a new array would have to take references for
    // its elements.
    struct {
        const wchar_t* member;
        std::vector<Variant> rest;
        const char* expected;
    } cases[] = {
        {L"IsArrayEmpty", {}, "BOOL False"},
        {L"IsArrayStatic", {}, "BOOL False"},
        {L"QelLBound", {}, "I4 1"},
        {L"QelUBound", {}, "I4 3"},
        {L"Max", {}, "error 8004040E"},
        {L"Min", {L4(1)}, "error 8004040E"},
    };
    for (auto& c : cases) {
        for (Passing p : {kByValue, kByVariantRef, kByTypedRef}) {
            for (VARTYPE elem : {VT_UNKNOWN, VT_VARIANT}) {
                SCOPED_TRACE(Narrow(c.member) + ", " + kPassingNames[p] + ", elements " + VtName(elem));
                // Three elements from 1, hence the expected bounds 1 and 3.
                SAFEARRAY* sa = SafeArrayCreateVector(elem, 1, 3);
                for (LONG i = 1; i <= 3; ++i) {
                    VARIANT v;
                    v.vt = VT_UNKNOWN;
                    v.punkVal = &obj;
                    // For an interface array SafeArrayPutElement expects the interface pointer
                    // itself, for a Variant array the address of a VARIANT. Either way it stores a
                    // counted reference, while v owns none and needs no clearing.
                    SafeArrayPutElement(sa, &i, elem == VT_VARIANT ? static_cast<void*>(&v) : static_cast<void*>(&obj));
                }
                Variant holder = Variant::array(sa, elem);
                std::vector<VARIANT> args{Passed(holder, p)};
                for (const Variant& r : c.rest) args.push_back(r.raw());
                // Read after the array is filled, since storing the three elements has already
                // raised the count.
                const long before = obj.addRefs;
                EXPECT_EQ(Render(Try(g.get(), c.member, DISPATCH_METHOD, args)), c.expected);
                // Holds for the failing calls too: Max and Min must reject the objects without
                // taking a reference first.
                EXPECT_EQ(obj.addRefs, before);
            }
        }
    }
}

}  // namespace
