/*
 * Moves single array elements between raw SAFEARRAY memory and Variants, with the element type
 * given by the caller. PlainSize splits the types into those copied as bytes and those that own a
 * string, an object or a nested value and need care with ownership. ReadSlot yields an owned
 * value, SlotView only a borrowed look, and WriteSlot replaces a slot's content and releases the
 * old one. CopySlots, Elements and VariantVector build on the same rules for whole arrays.
 */
#include "util/array_slots.h"
#include <cstring>
#include <new>
#include "com/faults.h"
#include "com/values.h"
#include "frame/errors.h"

namespace k10::util {

using namespace k10::frame;

using com::ArrayData;
using com::ElementCount;

namespace {
// Returns the byte size of a type that can be copied bit by bit, or 0 for the rest. VT_DECIMAL
// also gives 0, although it owns nothing: it fills the whole VARIANT, so callers treat it
// separately.
size_t PlainSize(VARTYPE elem) {
    switch (elem) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    default: return 0;
    }
}
}  // namespace

// Accepts the same types as ReadSlot and WriteSlot. Calling it first lets an operation fail before
// it has changed anything. A type added to one of them must be added here too.
void CheckElementType(VARTYPE elem) {
    if (PlainSize(elem) || elem == VT_DECIMAL || elem == VT_BSTR || elem == VT_VARIANT || elem == VT_DISPATCH ||
        elem == VT_UNKNOWN)
        return;
    RaiseError(qelErrBadCall);
}

Variant ReadSlot(const BYTE* p, VARTYPE elem) {
    switch (elem) {
    case VT_VARIANT: return Variant(*reinterpret_cast<const VARIANT*>(p));
    case VT_BSTR: {
        return Variant(com::BstrView(*reinterpret_cast<const BSTR*>(p)));
    }
    case VT_DISPATCH: return Variant(*reinterpret_cast<IDispatch* const*>(p));
    case VT_UNKNOWN: return Variant(*reinterpret_cast<IUnknown* const*>(p));
    case VT_DECIMAL: {
        Variant r;
        // A DECIMAL overlaps the type tag of the VARIANT, so the tag has to be set after the copy
        // or it would be overwritten.
        std::memcpy(&r.raw().decVal, p, sizeof(DECIMAL));
        r.raw().vt = VT_DECIMAL;
        return r;
    }
    default: {
        Variant r;
        size_t n = PlainSize(elem);
        if (!n) RaiseError(qelErrBadCall);
        // The union members share one start address, so copying n bytes to llVal fills the member
        // that fits elem: for VT_I2 the two bytes become iVal.
        std::memcpy(&r.raw().llVal, p, n);
        r.raw().vt = elem;
        return r;
    }
    }
}

// Copies the bits without duplicating a string or adding a reference. The result must not be
// cleared, and it is valid only while the slot keeps its content.
VARIANT SlotView(const BYTE* p, VARTYPE elem) {
    VARIANT v;
    VariantInit(&v);
    switch (elem) {
    case VT_VARIANT: std::memcpy(&v, p, sizeof v); return v;
    case VT_BSTR: v.bstrVal = *reinterpret_cast<const BSTR*>(p); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: v.punkVal = *reinterpret_cast<IUnknown* const*>(p); break;
    case VT_DECIMAL: std::memcpy(&v.decVal, p, sizeof(DECIMAL)); break;  // overlaps vt: set below
    default: {
        size_t n = PlainSize(elem);
        if (!n) RaiseError(qelErrBadCall);
        std::memcpy(&v.llVal, p, n);
    }
    }
    v.vt = elem;
    return v;
}

// Except for VT_VARIANT slots, value must already have the type elem: its union is read without a
// look at vt and nothing is converted. The slot must hold a valid old value, because owned content
// is freed.
void WriteSlot(BYTE* p, VARTYPE elem, const VARIANT& value) {
    switch (elem) {
    case VT_VARIANT: {
        // The copy is made before the slot is cleared, since value may be the slot itself or
        // depend on what it holds.
        Variant copy(value);
        VARIANT* slot = reinterpret_cast<VARIANT*>(p);
        VariantClear(slot);
        copy.detachTo(slot);
        return;
    }
    case VT_BSTR: {
        BSTR* slot = reinterpret_cast<BSTR*>(p);
        com::Bstr b(com::BstrView(value.bstrVal));
        SysFreeString(*slot);
        *slot = b.detach();
        return;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown** slot = reinterpret_cast<IUnknown**>(p);
        IUnknown* n = value.punkVal;
        // Adding the new reference first keeps the object alive when the slot already holds the
        // last reference to it.
        if (n) n->AddRef();
        if (*slot) (*slot)->Release();
        *slot = n;
        return;
    }
    case VT_DECIMAL: std::memcpy(p, &value.decVal, sizeof(DECIMAL)); return;
    default: {
        size_t n = PlainSize(elem);
        if (!n) RaiseError(qelErrBadCall);
        std::memcpy(p, &value.llVal, n);
    }
    }
}

void CopySlots(const BYTE* src, BYTE* dst, VARTYPE elem, ULONG cb, long long n) {
    if (n <= 0) return;
    if (PlainSize(elem) || elem == VT_DECIMAL) {
        // Plain elements go as one block, three VT_I4 elements as 12 bytes. The two ranges must
        // not overlap.
        std::memcpy(dst, src, static_cast<size_t>(n) * cb);
        return;
    }
    for (long long i = 0; i < n; ++i) {
        // Owned elements take a round trip through a Variant, so source and destination each end
        // up with their own string or reference.
        Variant v = ReadSlot(src + i * cb, elem);
        WriteSlot(dst + i * cb, elem, v.raw());
    }
}

std::vector<Variant> Elements(SAFEARRAY* sa, VARTYPE elem) {
    std::vector<Variant> items;
    long long total = ElementCount(sa);
    // Returns before the data is accessed, as there is nothing to read without elements.
    if (total == 0) return items;
    items.reserve(static_cast<size_t>(total));
    ArrayData data(sa);
    const ULONG cb = sa->cbElements;
    for (long long i = 0; i < total; ++i) items.push_back(ReadSlot(data.base() + i * cb, elem));
    return items;
}

Variant VariantVector(LONG lb, std::vector<Variant>&& items) {
    // An empty list gives an allocated array with bounds 0 to -1, whatever lb is.
    if (items.empty()) {
        com::SafeArray sa(K10_FALLIBLE(nullptr, SafeArrayCreateVector(VT_VARIANT, 0, 0)));
        if (!sa) throw std::bad_alloc();
        return com::ToVariant(std::move(sa), VT_VARIANT);
    }
    // With lb = 5 and three items the bounds are 5 to 7.
    com::SafeArray sa = com::NewVector(VT_VARIANT, lb, static_cast<long long>(items.size()));
    {
        ArrayData data(sa.get());
        VARIANT* slots = reinterpret_cast<VARIANT*>(data.base());
        // Contents are handed over, not copied. The new slots are still Empty, so nothing is lost
        // by overwriting them. The enclosing block ends the data access before the array itself is
        // moved into the result.
        for (size_t i = 0; i < items.size(); ++i) items[i].detachTo(&slots[i]);
    }
    return com::ToVariant(std::move(sa), VT_VARIANT);
}

}  // namespace k10::util
