// The shapes of a call that a class's quick path answers itself (Object::InvokeQuick).
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string_view>

namespace k10::com {

// The new value of a plain property assignment (one argument, named as the put value), else
// nullptr.
inline const VARIANT* PutValueOf(WORD flags, const DISPPARAMS& p) {
    if (flags != DISPATCH_PROPERTYPUT || p.cArgs != 1 || p.cNamedArgs != 1 || p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return nullptr;
    return &p.rgvarg[0];
}

// Whether the call flags read a property or call a method, and assign nothing.
inline bool IsRead(WORD flags) {
    return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF));
}

// Whether the call reads a property (or calls it as a method) without arguments.
inline bool IsPlainGet(WORD flags, const DISPPARAMS& p) { return IsRead(flags) && p.cArgs == 0; }

// The text of a method call (or a property read) with one positional argument that is a string
// passed by value; false for every other call.
inline bool OneTextArgument(WORD flags, const DISPPARAMS& p, std::wstring_view& text) {
    if (!IsRead(flags) || p.cArgs != 1 || p.cNamedArgs != 0 || p.rgvarg[0].vt != VT_BSTR) return false;
    const BSTR b = p.rgvarg[0].bstrVal;
    text = std::wstring_view(b, SysStringLen(b));
    return true;
}

// Writes a double result, where the caller takes one.
inline void ReturnR8(VARIANT* result, double d) {
    if (!result) return;
    result->vt = VT_R8;
    result->dblVal = d;
}

// A double property at DISPID_VALUE as a quick path answers it: a plain put of a VT_R8 runs
// check() and let(d), a plain read runs check() and returns get(). False for every other call.
template <class Check, class Get, class Let>
bool QuickValueR8(DISPID id, WORD flags, const DISPPARAMS& p, VARIANT* result, Check check, Get get, Let let) {
    if (id != DISPID_VALUE) return false;
    if (const VARIANT* v = PutValueOf(flags, p)) {
        if (v->vt != VT_R8) return false;
        check();
        let(v->dblVal);
        return true;
    }
    if (!IsPlainGet(flags, p)) return false;
    check();
    ReturnR8(result, get());
    return true;
}

}  // namespace k10::com
