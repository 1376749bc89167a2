/*
 * Converts VARIANTs with VariantChangeTypeEx and stores values into by-reference variables.
 * TryCoerce does the conversion and reports an HRESULT, which Coerce turns into exceptions.
 * StoreByRef converts through TryCoerce before it touches the target, so a failed conversion
 * leaves the caller's variable as it was.
 */
#include "com/coerce.h"
#include "com/faults.h"

namespace k10::com {

namespace {

// Booleans become the locale's words as text, and the words (as well as numbers) become
// booleans; every other conversion keeps the platform's plain rules.
ULONG FlagsFor(VARTYPE vt) { return vt == VT_BSTR || vt == VT_BOOL ? VARIANT_LOCALBOOL : 0; }

}  // namespace

HRESULT TryCoerce(const VARIANT& v, VARTYPE vt, Variant& out) {
    const VARIANT* src = &v;
    while (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal) src = src->pvarVal;
    if (src->vt == vt) {
        out = Variant(*src);
        return S_OK;
    }
    if (src->vt & VT_BYREF) {
        Variant direct(*src);
        return K10_FALLIBLE(E_OUTOFMEMORY, VariantChangeTypeEx(out.put(), direct.ptr(), LOCALE_USER_DEFAULT, FlagsFor(vt), vt));
    }
    return K10_FALLIBLE(E_OUTOFMEMORY,
        VariantChangeTypeEx(out.put(), const_cast<VARIANT*>(src), LOCALE_USER_DEFAULT, FlagsFor(vt), vt));
}

Variant Coerce(const VARIANT& v, VARTYPE vt) {
    Variant out;
    HRESULT hr = TryCoerce(v, vt, out);
    // Overflow and lack of memory are failures too, so they are tested before the general case:
    // 70000 to VT_I2 raises 6, the text "abc" to VT_I4 raises 13.
    if (hr == DISP_E_OVERFLOW) ThrowRuntimeError(6);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(hr)) ThrowRuntimeError(13);
    return out;
}

Variant DefaultValue(const Default& d) {
    switch (d.kind) {
    case Default::Int: return Variant(d.i);
    case Default::Real: return Variant(d.d);
    case Default::Str: return Variant(d.s);
    case Default::Bool: return Variant(d.i != 0);
    case Default::Short: return Variant(static_cast<int16_t>(d.i));
    case Default::None: break;
    }
    return Variant();
}

HRESULT StoreByRef(VARIANT* target, const VARIANT& value) {
    if (!(target->vt & VT_BYREF)) return E_INVALIDARG;
    // Without the flag the plain type remains: 0x4003 (VT_BYREF | VT_I4) gives 3, VT_I4.
    VARTYPE type = target->vt & ~VT_BYREF;
    if (type == VT_VARIANT) {
        // Made before the clear, so a failure here leaves the caller's variable unchanged and a
        // value that lives inside the target is read before it goes.
        Variant copy(value);
        VariantClear(target->pvarVal);
        copy.detachTo(target->pvarVal);
        return S_OK;
    }
    Variant conv;
    HRESULT hr = TryCoerce(value, type, conv);
    if (FAILED(hr)) return hr;
    VARIANT& c = conv.raw();
    if (type & VT_ARRAY) {
        if (*target->pparray) SafeArrayDestroy(*target->pparray);
        *target->pparray = c.parray;
        // The caller's variable owns the array now; marking conv empty keeps its destructor from
        // destroying it too. The string and interface cases below hand over ownership the same
        // way.
        c.vt = VT_EMPTY;
        return S_OK;
    }
    switch (type) {
    case VT_UI1: *target->pbVal = c.bVal; break;
    case VT_I2: *target->piVal = c.iVal; break;
    case VT_I4: *target->plVal = c.lVal; break;
    case VT_R4: *target->pfltVal = c.fltVal; break;
    case VT_R8: *target->pdblVal = c.dblVal; break;
    case VT_BOOL: *target->pboolVal = c.boolVal; break;
    case VT_ERROR: *target->pscode = c.scode; break;
    case VT_CY: *target->pcyVal = c.cyVal; break;
    case VT_DATE: *target->pdate = c.date; break;
    case VT_BSTR:
        SysFreeString(*target->pbstrVal);
        *target->pbstrVal = c.bstrVal;
        c.vt = VT_EMPTY;
        break;
    case VT_DISPATCH:
        if (*target->ppdispVal) (*target->ppdispVal)->Release();
        *target->ppdispVal = c.pdispVal;
        c.vt = VT_EMPTY;
        break;
    case VT_UNKNOWN:
        if (*target->ppunkVal) (*target->ppunkVal)->Release();
        *target->ppunkVal = c.punkVal;
        c.vt = VT_EMPTY;
        break;
    // A type that converts but has no case here, such as VT_I8, is refused with the target
    // untouched.
    default: return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

}  // namespace k10::com
