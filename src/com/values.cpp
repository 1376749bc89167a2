/*
 * Classifies, names and compares VARIANT values without changing them. Functions that take a
 * VARIANT first go through Deref, which strips only references to whole Variants, so typed
 * references such as VT_BYREF | VT_I4 reach them and are masked or followed there. Type names then
 * come from a fixed table for plain values and from the object itself for object values.
 */
#include "com/values.h"
#include <ocidl.h>
#include "com/coerce.h"
#include "com/object.h"
#include "com/ptr.h"

namespace k10::com {

const VARIANT& Deref(const VARIANT& v) {
    const VARIANT* p = &v;
    while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
    return *p;
}

bool IsMissing(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    return d.vt == VT_ERROR && d.scode == DISP_E_PARAMNOTFOUND;
}

bool IsArrayValue(const VARIANT& v) { return (Deref(v).vt & VT_ARRAY) != 0; }

bool IsNumeric(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    // Only VT_BYREF is masked: an array keeps its VT_ARRAY bit, matches no case and is not
    // numeric.
    switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL: return true;
    case VT_BSTR: {
        Variant d;
        HRESULT hr = TryCoerce(v, VT_R8, d);
        // Overflow still means that the text was a number: "1E400" is beyond Double but counts as
        // numeric.
        return SUCCEEDED(hr) || hr == DISP_E_OVERFLOW;
    }
    default: return false;
    }
}

std::wstring_view BstrView(BSTR b) { return b ? std::wstring_view(b, SysStringLen(b)) : std::wstring_view(); }

std::wstring_view BstrView(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    if (v.vt == VT_BSTR) return BstrView(v.bstrVal);
    if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal) return BstrView(*v.pbstrVal);
    return {};
}

int VarTypeCode(const VARIANT& v) {
    const VARIANT& d = Deref(v);
    VARTYPE t = d.vt & ~VT_BYREF;
    if (t == VT_UNKNOWN) return VT_DISPATCH;  // the runtime's VarType reports objects as 9
    // The array bit stays in, so an array of Long gives 8192 + 3 = 8195.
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

std::wstring ObjectName(IUnknown* u) {
    if (!u) return L"Nothing";
    // Our own objects know their class name; others are asked for class information first, and for
    // their dispatch interface's type only when that gave none.
    if (Object* o = OurObject(u)) return o->classInfo().name;
    Ptr<IProvideClassInfo> pci;
    Ptr<ITypeInfo> ti;
    if (SUCCEEDED(u->QueryInterface(IID_IProvideClassInfo, pci.putVoid())) && pci) pci->GetClassInfo(ti.put());
    if (!ti) {
        Ptr<IDispatch> d;
        if (SUCCEEDED(u->QueryInterface(IID_IDispatch, d.putVoid())) && d) d->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put());
    }
    if (ti) {
        Bstr name;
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
    // Arrays go first, so an array of objects becomes "Object()" and its elements are not
    // examined.
    if (t & VT_ARRAY) return ScalarName(t & ~VT_ARRAY) + L"()";
    if (t == VT_DISPATCH || t == VT_UNKNOWN) {
        // The IUnknown members also serve VT_DISPATCH, because the union shares the pointer and
        // IDispatch derives from IUnknown.
        IUnknown* u = (d.vt & VT_BYREF) ? (d.ppunkVal ? *d.ppunkVal : nullptr) : d.punkVal;
        if (t == VT_UNKNOWN && u) return L"Unknown";
        return ObjectName(u);
    }
    return ScalarName(t);
}

int Compare(const VARIANT& a, const VARIANT& b) {
    const VARIANT& x = Deref(a);
    const VARIANT& y = Deref(b);
    if (x.vt == VT_BSTR && y.vt == VT_BSTR) {
        int c = BstrView(x.bstrVal).compare(BstrView(y.bstrVal));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    HRESULT r = VarCmp(const_cast<VARIANT*>(&x), const_cast<VARIANT*>(&y), LOCALE_USER_DEFAULT, 0);
    // VarCmp's own codes cannot be returned: VARCMP_GT is 2, the same number as kCompareNull.
    switch (r) {
    case VARCMP_LT: return -1;
    case VARCMP_EQ: return 0;
    case VARCMP_GT: return 1;
    case VARCMP_NULL: return kCompareNull;
    case DISP_E_OVERFLOW: ThrowRuntimeError(6);
    default: ThrowRuntimeError(13);
    }
}

}  // namespace k10::com
