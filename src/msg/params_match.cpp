/*
 * Decides whether two Variants count as equal for the message filters and converts typed arrays to
 * arrays of Variants. CriterionMatches compares type names first and then hands over to SameObject
 * or ValuesMatch. ValuesMatch and ArraysMatch call each other, so nested arrays are compared to
 * their full depth. ArraysMatch brings both sides to Variant elements through ToVariantArray
 * before it compares them. Nothing is kept between calls; converted copies live in local holders
 * that must outlast the pointers taken from them.
 */
#include "msg/params_match.h"
#include <new>
#include <vector>
#include "com/faults.h"
#include "com/ptr.h"
#include "com/safearray.h"
#include "com/values.h"

namespace k10::msg {

using com::ArrayData;
using com::ArrayOf;
using com::Deref;
using com::ElementCount;
using com::Ptr;
using com::Variant;

namespace {

// The types ValuesMatch may pass to VarCmp. Strings, Null, Empty, error codes and objects are
// decided before this test, so what it turns away is the remaining types, such as records.
bool IsNumberLike(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL:
    case VT_DATE: return true;
    default: return false;
    }
}

// The value itself, or a copy read through a by-reference scalar.
const VARIANT& Plain(const VARIANT& v, Variant& holder) {
    const VARIANT& d = Deref(v);
    // The result refers either to v's data or to holder, so both must outlive it.
    if (!(d.vt & VT_BYREF)) return d;
    holder = Variant(d);
    return holder.raw();
}

// The elements of an array as an array of Variants: the array itself when it is one, else a
// converted copy kept in holder.
bool VariantElements(const VARIANT& v, Variant& holder, SAFEARRAY*& out) {
    // An array of Variants is borrowed without copying. In both cases out is owned elsewhere, by v
    // or by holder, and the caller must not destroy it.
    if ((v.vt & VT_TYPEMASK) == VT_VARIANT && (v.vt & VT_ARRAY)) {
        out = ArrayOf(v);
        return true;
    }
    if (!ToVariantArray(v, holder)) return false;
    out = holder.raw().parray;
    return true;
}

}  // namespace

bool SameObject(const VARIANT& ra, const VARIANT& rb) {
    Variant a(ra), b(rb);  // reads through references
    if (!a.isObject() || !b.isObject()) return false;
    // COM guarantees one IUnknown pointer per object, while its other interface pointers may
    // differ. Asking for IID_IUnknown therefore lets a VT_DISPATCH and a VT_UNKNOWN reference to
    // one object compare equal. A null reference yields a null identity, which makes two Nothings
    // equal.
    auto identity = [](const Variant& v) {
        IUnknown* p = v.vt() == VT_DISPATCH ? static_cast<IUnknown*>(v.raw().pdispVal) : v.raw().punkVal;
        Ptr<IUnknown> id;
        if (p) p->QueryInterface(IID_IUnknown, id.putVoid());
        return id;
    };
    return identity(a).get() == identity(b).get();
}

bool ValuesMatch(const VARIANT& ra, const VARIANT& rb) {
    const VARIANT& da = Deref(ra);
    const VARIANT& db = Deref(rb);
    // An array against a scalar is a mismatch, even when the array holds just that one value.
    if ((da.vt & VT_ARRAY) || (db.vt & VT_ARRAY)) return (da.vt & VT_ARRAY) && (db.vt & VT_ARRAY) && ArraysMatch(da, db);
    Variant ha, hb;
    const VARIANT& x = Plain(da, ha);
    const VARIANT& y = Plain(db, hb);
    VARTYPE vx = x.vt, vy = y.vt;
    // One object reference is enough to come here; SameObject then returns false if the other side
    // is not an object, so Nothing does not match Empty or Null.
    if (vx == VT_DISPATCH || vx == VT_UNKNOWN || vy == VT_DISPATCH || vy == VT_UNKNOWN) return SameObject(x, y);
    if (vx == VT_NULL || vy == VT_NULL || vx == VT_EMPTY || vy == VT_EMPTY) return vx == vy;
    if (vx == VT_ERROR || vy == VT_ERROR) return vx == vy && x.scode == y.scode;
    // No conversion is tried: the string "1" and the number 1 do not match.
    if (vx == VT_BSTR || vy == VT_BSTR) {
        if (vx != vy) return false;
        return com::BstrView(x.bstrVal) == com::BstrView(y.bstrVal);
    }
    if (!IsNumberLike(vx) || !IsNumberLike(vy)) return false;
    // Common types are compared directly when both sides have the same one; the others fall
    // through to VarCmp. A VT_R8 NaN does not match itself, as usual in floating point.
    if (vx == vy) {
        switch (vx) {
        case VT_I2: return x.iVal == y.iVal;
        case VT_I4: return x.lVal == y.lVal;
        case VT_R8: return x.dblVal == y.dblVal;
        case VT_DATE: return x.date == y.date;
        case VT_BOOL: return x.boolVal == y.boolVal;
        default: break;
        }
    }
    // Mixed types are compared by value: 5 as VT_I2 matches 5.0 as VT_R8. Any result but
    // VARCMP_EQ, an error included, counts as no match.
    return VarCmp(const_cast<VARIANT*>(&x), const_cast<VARIANT*>(&y), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

bool ArraysMatch(const VARIANT& ra, const VARIANT& rb) {
    Variant ha, hb;
    SAFEARRAY* sa = nullptr;
    SAFEARRAY* sb = nullptr;
    if (!VariantElements(Deref(ra), ha, sa) || !VariantElements(Deref(rb), hb, sb)) return false;
    // A null pointer is an unallocated array. It does not match an allocated array, not even one
    // with zero elements.
    if (!sa || !sb) return !sa && !sb;
    UINT dims = SafeArrayGetDim(sa);
    if (dims != SafeArrayGetDim(sb)) return false;
    // SAFEARRAY dimensions are numbered from 1. Bounds must agree, not just sizes: 0 to 2 and 1 to
    // 3 both hold three elements but do not match.
    for (UINT d = 1; d <= dims; ++d) {
        auto ba = com::BoundsOf(sa, d), bb = com::BoundsOf(sb, d);
        if (!ba || !bb || ba->lb != bb->lb || ba->ub != bb->ub) return false;
    }
    // Equal bounds give equal counts, so the count of one side serves for both, and position i in
    // memory stands for the same indexes in each.
    long long n = ElementCount(sa);
    if (n == 0) return true;
    ArrayData pa(sa, std::nothrow), pb(sb, std::nothrow);
    if (!pa.data() || !pb.data()) return false;
    auto* ea = pa.as<VARIANT>();
    auto* eb = pb.as<VARIANT>();
    for (long long i = 0; i < n; ++i)
        if (!ValuesMatch(ea[i], eb[i])) return false;
    return true;
}

bool CriterionMatches(const VARIANT& criterion, const std::wstring& criterionType, const VARIANT& value) {
    // This test is stricter than ValuesMatch: 5 as VT_I2 and 5 as VT_I4 are equal values, yet they
    // fail here when their type names differ.
    if (com::TypeName(value) != criterionType) return false;
    const VARIANT& c = Deref(criterion);
    VARTYPE vt = c.vt & ~VT_BYREF;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return SameObject(c, value);
    return ValuesMatch(c, value);
}

bool ToVariantArray(const VARIANT& raw, Variant& out) {
    const VARIANT& v = Deref(raw);
    if (!(v.vt & VT_ARRAY)) return false;
    VARTYPE elem = v.vt & VT_TYPEMASK;
    SAFEARRAY* src = ArrayOf(v);
    if (elem == VT_RECORD) return false;
    if (!src) {
        out = Variant::array(nullptr, VT_VARIANT);
        return true;
    }
    if (elem == VT_VARIANT) {
        SAFEARRAY* copy = nullptr;
        HRESULT hr = K10_FALLIBLE(E_OUTOFMEMORY, SafeArrayCopy(src, &copy));
        // Running out of memory is thrown, because false tells the caller that the array cannot be
        // converted.
        if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
        if (FAILED(hr)) return false;
        out = Variant::array(copy, VT_VARIANT);
        return true;
    }
    UINT dims = SafeArrayGetDim(src);
    std::vector<SAFEARRAYBOUND> bounds(dims);
    for (UINT d = 1; d <= dims; ++d) {
        com::Bounds b = com::BoundsOf(src, d).value_or(com::Bounds{0, 0});
        // The count is ub - lb + 1, so 5 to 7 gives 3 and 0 to -1 gives 0. The subtraction is done
        // in 64 bits because the distance between two LONG bounds can exceed a LONG.
        bounds[d - 1] = {static_cast<ULONG>(static_cast<int64_t>(b.ub) - b.lb + 1), b.lb};
    }
    SAFEARRAY* dst = dims ? K10_FALLIBLE(nullptr, SafeArrayCreate(VT_VARIANT, dims, bounds.data())) : nullptr;
    if (dims && !dst) throw std::bad_alloc();
    // The result owns the new array from here on, so each early return or throw below releases it,
    // and out stays unchanged until the conversion has succeeded.
    Variant result = Variant::array(dst, VT_VARIANT);
    long long n = dst ? ElementCount(src) : 0;
    if (n) {
        ArrayData ps(src, std::nothrow), pd(dst, std::nothrow);
        if (!ps.data() || !pd.data()) return false;
        BYTE* from = ps.base();
        auto* to = pd.as<VARIANT>();
        for (long long i = 0; i < n; ++i) {
            VARIANT ref;
            VariantInit(&ref);
            // The element is described as a by-reference Variant, and VariantCopyInd makes an
            // independent copy from it: strings are duplicated and objects get a reference. ref
            // owns nothing and needs no clearing. In a VT_I4 array, element 3 is read at byte 12.
            ref.vt = VT_BYREF | elem;
            ref.byref = from + static_cast<size_t>(i) * src->cbElements;
            HRESULT hr = K10_FALLIBLE(E_OUTOFMEMORY, VariantCopyInd(&to[i], &ref));
            if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
            if (FAILED(hr)) return false;
        }
    }
    out = std::move(result);
    return true;
}

Variant EmptyVariantArray() {
    SAFEARRAY* sa = K10_FALLIBLE(nullptr, SafeArrayCreateVector(VT_VARIANT, 0, 0));
    if (!sa) throw std::bad_alloc();
    return Variant::array(sa, VT_VARIANT);
}

}  // namespace k10::msg
