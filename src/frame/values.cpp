/*
 * Classifies, names, measures, resizes and compares values held in VARIANTs. Functions that take a
 * VARIANT go through Deref first, so a value and a reference to a Variant holding it give the same
 * answer. The bound functions then get the descriptor from ArrayOf, while Redim takes the
 * descriptor itself. Bad bounds, locked arrays and incomparable values surface as runtime errors
 * 9, 10 and 13.
 */
#include "frame/values.h"
#include "com/object.h"
#include "com/ptr.h"
#include "com/coerce.h"
#include "frame/errors.h"

namespace k10 {

// Only references to a whole Variant are followed. A typed reference such as VT_BYREF | VT_I4
// comes back with its flag still set, so callers mask the flag or read through the pointer
// themselves.
const VARIANT& Deref(const VARIANT& v) {
    const VARIANT* p = &v;
    while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
    return *p;
}

// The array flag stays in the code: an array of Long gives 8192 + 3 = 8195, by value or by
// reference.
int VarTypeCode(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    VARTYPE t = d.vt & ~VT_BYREF;
    if (t == VT_UNKNOWN) return VT_DISPATCH;  // the runtime's VarType reports objects as 9
    return t;
}

namespace {
std::wstring ScalarName(VARTYPE t) {
    switch (t) {
    case VT_EMPTY: return L"Empty";
    case VT_NULL: return L"Null";
    case VT_I2: return L"Integer";
    case VT_I4: return L"Long";
    case VT_R4: return L"Single";
    case VT_R8: return L"Double";
    case VT_CY: return L"Currency";
    case VT_DATE: return L"Date";
    case VT_BSTR: return L"String";
    case VT_BOOL: return L"Boolean";
    case VT_UI1: return L"Byte";
    case VT_VARIANT: return L"Variant";
    case VT_ERROR: return L"Error";
    case VT_DECIMAL: return L"Decimal";
    case VT_I1: return L"SByte";
    case VT_UI2: return L"UShort";
    case VT_UI4: return L"ULong";
    case VT_I8: return L"LongLong";
    case VT_UI8: return L"ULongLong";
    case VT_INT: return L"Long";
    case VT_UINT: return L"ULong";
    case VT_DISPATCH: return L"Object";
    case VT_UNKNOWN: return L"Unknown";
    default: return L"Unknown";
    }
}

// Tries the cheapest source first: the library's own class table, then the object's class info,
// then the type info of its IDispatch. An object that offers no usable name is "Object".
std::wstring ObjectName(IUnknown* u) {
    if (!u) return L"Nothing";
    if (com::Object* o = com::OurObject(u)) return o->classInfo().name;
    com::Ptr<IProvideClassInfo> pci;
    com::Ptr<ITypeInfo> ti;
    if (SUCCEEDED(u->QueryInterface(IID_IProvideClassInfo, pci.putVoid())) && pci) pci->GetClassInfo(ti.put());
    if (!ti) {
        com::Ptr<IDispatch> d;
        if (SUCCEEDED(u->QueryInterface(IID_IDispatch, d.putVoid())) && d) d->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put());
    }
    if (ti) {
        com::Bstr name;
        if (SUCCEEDED(ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)) && name.size()) {
            std::wstring n = name.str();
            if (n.size() > 1 && n[0] == L'_') n.erase(0, 1);  // "_Class", the class's interface
            return n;
        }
    }
    return L"Object";
}
}  // namespace

std::wstring TypeName(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    VARTYPE t = d.vt & ~VT_BYREF;
    // Tested before the object types, so an array of objects is "Object()" and its elements are
    // not looked at.
    if (t & VT_ARRAY) return ScalarName(t & ~VT_ARRAY) + L"()";
    if (t == VT_DISPATCH || t == VT_UNKNOWN) {
        // IDispatch derives from IUnknown and the union members overlap, so one read serves both
        // types.
        IUnknown* u = (d.vt & VT_BYREF) ? (d.ppunkVal ? *d.ppunkVal : nullptr) : d.punkVal;
        // A null VT_UNKNOWN goes on to ObjectName and becomes "Nothing".
        if (t == VT_UNKNOWN && u) return L"Unknown";
        return ObjectName(u);
    }
    return ScalarName(t);
}

bool IsMissing(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    return d.vt == VT_ERROR && d.scode == DISP_E_PARAMNOTFOUND;
}
bool IsEmptyValue(const VARIANT& v) { return Deref(v).vt == VT_EMPTY; }
bool IsNullValue(const VARIANT& v) { return Deref(v).vt == VT_NULL; }
bool IsArrayValue(const VARIANT& v) { return (Deref(v).vt & VT_ARRAY) != 0; }
bool IsObjectValue(const VARIANT& v) {
    VARTYPE t = Deref(v).vt & ~VT_BYREF;
    return t == VT_DISPATCH || t == VT_UNKNOWN;
}

// Empty, Boolean and Date count as numeric; Null, errors, objects and arrays do not. A string
// counts when it converts to a Double.
bool IsNumericValue(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    VARTYPE t = d.vt & ~VT_BYREF;
    if (t & VT_ARRAY) return false;
    switch (t) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_BOOL:
    case VT_UI1: case VT_DECIMAL: case VT_I1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_DATE:
        return true;
    case VT_BSTR: {
        Variant out;
        return SUCCEEDED(com::TryCoerce(d, VT_R8, out));
    }
    default:
        return false;
    }
}

// The variant keeps ownership of the array. Null means no array, or an array variable with no
// descriptor yet.
SAFEARRAY* ArrayOf(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    if (!(d.vt & VT_ARRAY)) return nullptr;
    return (d.vt & VT_BYREF) ? (d.pparray ? *d.pparray : nullptr) : d.parray;
}

bool IsAllocated(const VARIANT& v) {
    SAFEARRAY* sa = ArrayOf(v);
    return sa && SafeArrayGetDim(sa) > 0;
}

bool IsFixedArray(const SAFEARRAY* sa) { return sa && (sa->fFeatures & (FADF_FIXEDSIZE | FADF_STATIC | FADF_EMBEDDED)); }

// Dimensions count from 1. Error 9 covers a value that is no array, an array without a descriptor
// and a dimension out of range.
LONG LowerBound(const VARIANT& v, UINT dim) {
    SAFEARRAY* sa = ArrayOf(v);
    LONG b = 0;
    if (!sa || FAILED(SafeArrayGetLBound(sa, dim, &b))) RaiseRuntime(9);
    return b;
}

LONG UpperBound(const VARIANT& v, UINT dim) {
    SAFEARRAY* sa = ArrayOf(v);
    LONG b = 0;
    if (!sa || FAILED(SafeArrayGetUBound(sa, dim, &b))) RaiseRuntime(9);
    return b;
}

// SafeArrayRedim changes the last dimension only; the others keep their bounds. Fixed and locked
// arrays are refused before anything is touched.
void Redim(SAFEARRAY* sa, LONG lower, LONG upper, bool preserve) {
    if (!sa) RaiseRuntime(9);
    if (IsFixedArray(sa) || sa->cLocks) RaiseRuntime(10);
    UINT dims = SafeArrayGetDim(sa);
    if (preserve && dims > 0) {
        LONG lb = 0;
        SafeArrayGetLBound(sa, dims, &lb);
        // Kept elements of a multi-dimensional array must stay at their indexes, so its last lower
        // bound may not move.
        if (lb != lower && dims > 1) RaiseRuntime(9);
    }
    if (!preserve) {
        HRESULT hr = SafeArrayDestroyData(sa);
        if (FAILED(hr)) RaiseRuntime(10);
    }
    // Bounds 1 to 10 give 10 elements, and 5 to 4 gives none. The subtraction is done in 64 bits
    // because the distance between two LONGs can overflow a LONG.
    SAFEARRAYBOUND b{upper >= lower ? static_cast<ULONG>(static_cast<int64_t>(upper) - lower + 1) : 0u, lower};
    HRESULT hr = SafeArrayRedim(sa, &b);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(hr)) RaiseRuntime(hr == DISP_E_ARRAYISLOCKED ? 10 : 9);
}

// Returns -1, 0 or 1, but 2 when Null is involved, so a caller must not read every positive result
// as greater.
int CompareValues(const VARIANT& a, const VARIANT& b) {
    const VARIANT& x = Deref(a);
    const VARIANT& y = Deref(b);
    if (x.vt == VT_BSTR && y.vt == VT_BSTR) {  // binary, code unit by code unit
        // SysStringLen gives 0 for a null BSTR, which therefore equals an empty string, and
        // embedded null characters take part. "B" sorts before "a", since 66 < 97.
        std::wstring_view l(x.bstrVal, SysStringLen(x.bstrVal)), r(y.bstrVal, SysStringLen(y.bstrVal));
        int c = l.compare(r);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    HRESULT r = VarCmp(const_cast<VARIANT*>(&Deref(a)), const_cast<VARIANT*>(&Deref(b)), LOCALE_USER_DEFAULT, 0);
    switch (r) {
    case VARCMP_LT: return -1;
    case VARCMP_EQ: return 0;
    case VARCMP_GT: return 1;
    case VARCMP_NULL: return 2;
    default: RaiseRuntime(13);
    }
}

}  // namespace k10
