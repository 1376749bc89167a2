// Arrays for the helper tests: building them from values and reading them back.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include "com/coerce.h"
#include "com/variant.h"

namespace k10::test {

// A one-dimensional array lb.. of element type elem holding values (converted to elem).
inline com::Variant MakeArray(VARTYPE elem, LONG lb, const std::vector<com::Variant>& values) {
    SAFEARRAY* sa = SafeArrayCreateVector(elem, lb, static_cast<ULONG>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        LONG idx = lb + static_cast<LONG>(i);
        com::Variant v = elem == VT_VARIANT ? values[i] : com::Coerce(values[i].raw(), elem);
        void* p = elem == VT_VARIANT                                               ? static_cast<void*>(v.ptr())
                  : (elem == VT_BSTR || elem == VT_DISPATCH || elem == VT_UNKNOWN) ? static_cast<void*>(v.raw().bstrVal)
                                                                                   : static_cast<void*>(&v.raw().llVal);
        SafeArrayPutElement(sa, &idx, p);
    }
    return com::Variant::array(sa, elem);
}

inline std::vector<com::Variant> V(std::initializer_list<com::Variant> l) { return l; }

struct ArrayShape {
    VARTYPE vt = VT_EMPTY;  // the Variant's type
    bool allocated = false;
    LONG lb = 0, ub = -1;
};

inline ArrayShape ShapeOf(const com::Variant& v) {
    ArrayShape s;
    s.vt = v.vt();
    if (!(v.vt() & VT_ARRAY)) return s;
    SAFEARRAY* sa = (v.vt() & VT_BYREF) ? *v.raw().pparray : v.raw().parray;
    if (!sa || FAILED(SafeArrayGetLBound(sa, 1, &s.lb)) || FAILED(SafeArrayGetUBound(sa, 1, &s.ub))) return s;
    s.allocated = true;
    return s;
}

// The elements of a one-dimensional array as Variants, in index order.
inline std::vector<com::Variant> ElementsOf(const com::Variant& v) {
    std::vector<com::Variant> out;
    ArrayShape s = ShapeOf(v);
    if (!s.allocated) return out;
    SAFEARRAY* sa = v.raw().parray;
    VARTYPE elem = v.vt() & VT_TYPEMASK;
    for (LONG i = s.lb; i <= s.ub; ++i) {
        com::Variant e;
        if (elem == VT_VARIANT) {
            SafeArrayGetElement(sa, &i, e.ptr());
        } else {
            e.raw().vt = elem;
            SafeArrayGetElement(sa, &i, &e.raw().llVal);
        }
        out.push_back(std::move(e));
    }
    return out;
}

inline std::vector<std::wstring> StringsOf(const com::Variant& v) {
    std::vector<std::wstring> out;
    for (auto& e : ElementsOf(v)) {
        com::Variant s;
        VariantChangeType(s.ptr(), const_cast<VARIANT*>(e.ptr()), 0, VT_BSTR);
        out.emplace_back(s.raw().bstrVal ? s.raw().bstrVal : L"", s.raw().bstrVal ? SysStringLen(s.raw().bstrVal) : 0);
    }
    return out;
}

inline com::Variant ByRef(VARIANT* target) {
    com::Variant r;
    r.raw().vt = VT_BYREF | VT_VARIANT;
    r.raw().pvarVal = target;
    return r;
}

}  // namespace k10::test
