/*
 * Finds, measures and creates SAFEARRAYs. ArrayOf gets the array behind a Variant, and the bounds
 * and count functions accept a null result from it as an array without elements. A new array stays
 * owned by a SafeArray until ToVariant passes it on.
 */
#include "com/safearray.h"
#include <climits>
#include "com/faults.h"
#include "com/values.h"

namespace k10::com {

ArrayData::ArrayData(SAFEARRAY* sa) : sa_(sa) {
    if (FAILED(SafeArrayAccessData(sa, &data_))) {
        sa_ = nullptr;
        ThrowRuntimeError(10);  // fixed or temporarily locked
    }
}

SAFEARRAY* ArrayOf(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    if (!(d.vt & VT_ARRAY)) return nullptr;
    // A by-reference array holds a pointer to the caller's array pointer, and either of the two
    // may be null.
    return (d.vt & VT_BYREF) ? (d.pparray ? *d.pparray : nullptr) : d.parray;
}

VARTYPE ElementType(const VARIANT& v) { return Deref(v).vt & VT_TYPEMASK; }

std::optional<Bounds> BoundsOf(SAFEARRAY* sa, UINT dim) {
    if (!sa || sa->cDims == 0) return std::nullopt;
    Bounds b{};
    if (FAILED(SafeArrayGetLBound(sa, dim, &b.lb)) || FAILED(SafeArrayGetUBound(sa, dim, &b.ub))) return std::nullopt;
    return b;
}

bool IsEmptyArray(const VARIANT& v) {
    auto b = BoundsOf(ArrayOf(v));
    // An allocated array of no elements has ub = lb - 1, for example 0 to -1.
    return !b || b->ub < b->lb;
}

long long ElementCount(const SAFEARRAY* sa) {
    if (!sa || sa->cDims == 0) return 0;
    long long total = 1;
    for (USHORT d = 0; d < sa->cDims; ++d) total *= sa->rgsabound[d].cElements;
    return total;
}

bool IsFixedSize(const SAFEARRAY* sa) {
    return sa && (sa->fFeatures & (FADF_FIXEDSIZE | FADF_STATIC | FADF_EMBEDDED | FADF_AUTO));
}

bool IsResizable(const SAFEARRAY* sa) { return sa && !IsFixedSize(sa) && sa->cLocks == 0; }

Variant UnallocatedArray(VARTYPE elem) { return Variant::array(nullptr, elem); }

SafeArray NewVector(VARTYPE elem, LONG lb, long long n) {
    // The sum is taken in 64 bits: lb = 1 with n = 2147483647 just fits, lb = 2 raises error 6.
    if (n < 0 || n > LONG_MAX || static_cast<long long>(lb) + n - 1 > LONG_MAX) ThrowRuntimeError(6);
    SAFEARRAYBOUND bound{static_cast<ULONG>(n), lb};
    SafeArray sa(K10_FALLIBLE(nullptr, SafeArrayCreate(elem, 1, &bound)));
    if (!sa) throw std::bad_alloc();
    return sa;
}

Variant ToVariant(SafeArray sa, VARTYPE elem) { return Variant::array(sa.release(), elem); }

}  // namespace k10::com
