// What the early-bound suites hold their pointers and Variants in: a client of the generated
// header and the platform's headers alone, as a user's program is.
#pragma once
#include <windows.h>
#include <oleauto.h>

namespace k10::early {

// An owned interface pointer.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    void** put() { return reinterpret_cast<void**>(&p); }
};

// An owned VARIANT: Empty, a Long or a text.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    explicit Var(long n) {
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = n;
    }
    explicit Var(const wchar_t* s) {
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(s);
    }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
    ~Var() { VariantClear(&v); }
};

// An optional argument left out.
inline VARIANT Missing() {
    VARIANT v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

}  // namespace k10::early
