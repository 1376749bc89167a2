#include "util/arrays.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <cstring>
#include "com/coerce.h"
#include "com/safearray.h"
#include "com/values.h"
#include "frame/errors.h"
#include "util/array_slots.h"

namespace k10::util {

using namespace k10::frame;

using com::ArrayData;
using com::ArrayOf;
using com::Bounds;
using com::ElementType;
using com::IsArrayValue;
using com::IsEmptyArray;
using com::NewVector;
using com::SafeArray;
using com::ToVariant;
using com::UnallocatedArray;

namespace {

[[noreturn]] void Fail(HRESULT n, const com::ClassInfo* cls) {
    if (cls) RaiseError(n, *cls);
    RaiseError(n);
}

// The source array of a helper: an array Variant, one-dimensional when it has elements.
struct Source {
    SAFEARRAY* sa;
    VARTYPE elem;
    std::optional<Bounds> bounds;
    bool empty() const { return !bounds || bounds->ub < bounds->lb; }
};

Source ArrayArg(const VARIANT& v, HRESULT notArray = qelErrBadCall) {
    if (!IsArrayValue(v)) RaiseError(notArray);
    Source s{ArrayOf(v), ElementType(v), std::nullopt};
    s.bounds = com::BoundsOf(s.sa);
    if (!s.empty()) {
        if (s.sa->cDims != 1) RaiseError(qelErrBadCall);
        CheckElementType(s.elem);
    }
    return s;
}

LONG CheckedEnd(LONG first, long long count) {
    long long last = static_cast<long long>(first) + count - 1;
    if (last > LONG_MAX || last < LONG_MIN) RaiseRuntime(6);
    return static_cast<LONG>(last);
}

// A copy of count elements of src from index from, as a new array starting at newBase.
Variant Slice(const Source& s, LONG from, long long count, LONG newBase) {
    CheckedEnd(newBase, count);
    SafeArray out = NewVector(s.elem, newBase, count);
    ArrayData in(s.sa), dst(out.get());
    const ULONG cb = s.sa->cbElements;
    CopySlots(in.base() + static_cast<long long>(from - s.bounds->lb) * cb, dst.base(), s.elem, cb, count);
    return ToVariant(std::move(out), s.elem);
}

enum class Kind { Empty, Number, String };
Kind KindOf(const VARIANT& v) {
    if (v.vt == VT_EMPTY) return Kind::Empty;
    if (v.vt == VT_BSTR) return Kind::String;
    return Kind::Number;
}

// -1, 0, 1 by the Variant comparison with the mixed-kind rules of Max and Min: a number is less
// than a string, Empty is the empty string against a string (and 0 against a number).
int Compare(const VARIANT& a, const VARIANT& b) {
    Kind ka = KindOf(a), kb = KindOf(b);
    if (ka == Kind::String || kb == Kind::String) {
        if (ka == Kind::Number) return -1;
        if (kb == Kind::Number) return 1;
        int c = com::BstrView(a).compare(com::BstrView(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    int c = com::Compare(a, b);
    if (c == com::kCompareNull) RaiseRuntime(13);
    return c;
}

}  // namespace

bool IsArrayEmpty(const VARIANT& a, const com::ClassInfo* cls) {
    if (!IsArrayValue(a)) Fail(qelErrBadCall, cls);
    return IsEmptyArray(a);
}

bool IsArrayStatic(const VARIANT& a, const com::ClassInfo* cls) {
    if (!IsArrayValue(a)) Fail(qelErrBadCall, cls);
    if (IsEmptyArray(a)) return false;
    // The resize is tried on a copy of the array to its own bounds: a copy is never locked nor
    // declared fixed, and keeping the size moves no element, so only the caller's declaration
    // can make it fail. Answered from the declaration without copying the elements.
    return com::IsFixedSize(ArrayOf(a));
}

int32_t QelLBound(const VARIANT& a, int32_t ifEmpty) {
    auto b = com::BoundsOf(ArrayOf(a));
    return b ? b->lb : ifEmpty;
}

int32_t QelUBound(const VARIANT& a, int32_t ifEmpty) {
    auto b = com::BoundsOf(ArrayOf(a));
    return b ? b->ub : ifEmpty;
}

Variant CutArray(const VARIANT& src, int32_t firstItem, int32_t length) {
    if (!IsArrayValue(src) || length < 0) RaiseError(qelErrBadCall);
    Source s = ArrayArg(src);
    if (s.empty() || length == 0) return UnallocatedArray(s.elem);
    LONG last = CheckedEnd(firstItem, length);
    if (firstItem < s.bounds->lb || last > s.bounds->ub) RaiseError(qelErrBadCall);
    return Slice(s, firstItem, length, firstItem);
}

Variant TransformArray(const VARIANT& src, int32_t newBase) {
    Source s = ArrayArg(src);
    if (s.empty()) return UnallocatedArray(s.elem);
    return Slice(s, s.bounds->lb, s.bounds->count(), newBase);
}

Variant MergeArrays(const VARIANT& src1, const VARIANT& src2, int32_t newBase) {
    if (!IsArrayValue(src1) || !IsArrayValue(src2)) RaiseError(qelErrBadCall);
    Source a = ArrayArg(src1), b = ArrayArg(src2);
    if (a.empty() && b.empty()) return Variant(com::Deref(src1));
    if (b.empty()) return TransformArray(src1, newBase);
    if (a.empty()) return VariantVector(newBase, Elements(b.sa, b.elem));
    const long long na = a.bounds->count(), nb = b.bounds->count();
    CheckedEnd(newBase, na + nb);
    SafeArray out = NewVector(a.elem, newBase, na + nb);
    const ULONG cb = a.sa->cbElements;
    if (a.elem == b.elem) {
        ArrayData ia(a.sa), ib(b.sa), dst(out.get());
        CopySlots(ia.base(), dst.base(), a.elem, cb, na);
        CopySlots(ib.base(), dst.base() + na * cb, a.elem, cb, nb);
    } else {
        std::vector<Variant> tail = Elements(b.sa, b.elem);
        std::vector<Variant> converted;
        converted.reserve(tail.size());
        for (const Variant& v : tail) converted.push_back(a.elem == VT_VARIANT ? v : com::Coerce(v.raw(), a.elem));
        ArrayData ia(a.sa), dst(out.get());
        CopySlots(ia.base(), dst.base(), a.elem, cb, na);
        for (size_t i = 0; i < converted.size(); ++i)
            WriteSlot(dst.base() + (na + static_cast<long long>(i)) * cb, a.elem, converted[i].raw());
    }
    return ToVariant(std::move(out), a.elem);
}

Variant TransformPArray(const VARIANT& pArray, bool& found) {
    if (!IsArrayValue(pArray)) RaiseError(qelErrUnexpected);
    found = false;
    SAFEARRAY* sa = ArrayOf(pArray);
    auto b = com::BoundsOf(sa);
    if (!b) RaiseRuntime(9);
    std::vector<Variant> out;
    if (const long long total = com::ElementCount(sa); total > 0) {
        const VARTYPE elem = ElementType(pArray);
        const ULONG cb = sa->cbElements;
        ArrayData data(sa);
        for (long long i = 0; i < total; ++i) {
            const VARIANT slot = SlotView(data.base() + i * cb, elem);
            if (IsArrayValue(slot)) {
                found = true;
                for (Variant& inner : Elements(ArrayOf(slot), ElementType(slot))) out.push_back(std::move(inner));
            } else {
                out.emplace_back(slot);
            }
        }
    }
    if (!out.empty()) CheckedEnd(b->lb, static_cast<long long>(out.size()));
    return VariantVector(b->lb, std::move(out));
}

namespace {

// One array of Extreme's walk: its data locked while it is walked, the next element.
struct Walk {
    Walk(SAFEARRAY* sa, VARTYPE elem) : data(sa), elem(elem), cb(sa->cbElements), count(com::ElementCount(sa)) {}
    ArrayData data;
    VARTYPE elem;
    ULONG cb;
    long long count, next = 0;
};

}  // namespace

Variant Extreme(const VARIANT& params, bool max) {
    if (!IsArrayValue(params) || !ArrayOf(params)) RaiseError(qelErrBadCall);
    // Depth-first over nested arrays where they lie, without recursion; only the winner is copied.
    std::deque<Walk> stack;
    stack.emplace_back(ArrayOf(params), ElementType(params));
    Variant best;
    bool any = false;
    while (!stack.empty()) {
        Walk& w = stack.back();
        if (w.next == w.count) {
            stack.pop_back();
            continue;
        }
        const VARIANT slot = SlotView(w.data.base() + w.next++ * w.cb, w.elem);
        if (IsArrayValue(slot)) {
            if (SAFEARRAY* inner = ArrayOf(slot)) stack.emplace_back(inner, ElementType(slot));
            continue;
        }
        Variant owned;  // a value behind a reference, read through
        const VARIANT* e = &slot;
        if (slot.vt & VT_BYREF) {
            owned = Variant(slot);
            e = &owned.raw();
        }
        if (!com::IsNumeric(*e)) RaiseError(qelErrBadCall);
        if (!any || (max ? Compare(*e, best.raw()) > 0 : Compare(*e, best.raw()) < 0)) {
            best = (slot.vt & VT_BYREF) ? std::move(owned) : Variant(*e);
            any = true;
        }
    }
    if (!any) RaiseRuntime(9);
    return best;
}

namespace {

// The place of an integer subtype in the runtime's arithmetic (Byte, Integer, Long); -1 for
// any other subtype.
int IntegerRank(VARTYPE vt) {
    switch (vt) {
    case VT_UI1: return 0;
    case VT_I2:
    case VT_BOOL: return 1;
    case VT_I4: return 2;
    default: return -1;
    }
}

int64_t IntegerOf(const VARIANT& v) {
    switch (v.vt) {
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_BOOL: return v.boolVal;
    default: return v.lVal;
    }
}

// Integer operands, computed here: the wider operand's type, widened on (Integer, Long, Double)
// while the result does not fit it. The platform's subtraction of 16-bit values can wrap.
Variant IntegerSum(const VARIANT& a, const VARIANT& b, bool add) {
    const int64_t r = add ? IntegerOf(a) + IntegerOf(b) : IntegerOf(a) - IntegerOf(b);
    int rank = std::max(IntegerRank(a.vt), IntegerRank(b.vt));
    if (rank == 0 && (r < 0 || r > UINT8_MAX)) rank = 1;
    if (rank == 1 && (r < INT16_MIN || r > INT16_MAX)) rank = 2;
    if (rank == 2 && (r < INT32_MIN || r > INT32_MAX)) return Variant(static_cast<double>(r));
    if (rank == 0) return Variant(static_cast<uint8_t>(r));
    if (rank == 1) return Variant(static_cast<int16_t>(r));
    return Variant(static_cast<int32_t>(r));
}

}  // namespace

Variant AddVariants(const VARIANT& what, const VARIANT& byWhat, bool add) {
    if (!com::IsNumeric(what) || !com::IsNumeric(byWhat)) RaiseError(qelErrBadParam);
    Variant a(what), b(byWhat);
    if (a.vt() == VT_BSTR) a = com::Coerce(a.raw(), VT_R8);
    if (b.vt() == VT_BSTR) b = com::Coerce(b.raw(), VT_R8);
    if (IntegerRank(a.vt()) >= 0 && IntegerRank(b.vt()) >= 0) return IntegerSum(a.raw(), b.raw(), add);
    Variant r;
    HRESULT hr = add ? VarAdd(a.ptr(), b.ptr(), r.put()) : VarSub(a.ptr(), b.ptr(), r.put());
    if (hr == DISP_E_OVERFLOW) RaiseRuntime(6);
    if (FAILED(hr)) RaiseRuntime(13);
    // A 32-bit sum that leaves its type widens to Double, as the runtime's arithmetic does.
    if (r.vt() == VT_I8 && a.vt() != VT_I8 && b.vt() != VT_I8 && a.vt() != VT_UI8 && b.vt() != VT_UI8)
        r = com::Coerce(r.raw(), VT_R8);
    return r;
}

}  // namespace k10::util
