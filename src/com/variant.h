// Owning VARIANT with value semantics (copies deep-copy arrays and strings, AddRef objects).
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include "com/bstr.h"
#include "com/error.h"

namespace k10::com {

// Holds one VARIANT that is initialised from construction on and owns its content, which the
// destructor clears. Moves copy the structure bit by bit and reset the source, so exactly one side
// frees a string, array or object reference. The constructors are not explicit, so plain values
// convert where a Variant is expected, and the C++ type decides the subtype: int16_t gives VT_I2,
// int32_t VT_I4.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const VARIANT& src) {
        // VariantCopyInd clears its destination before copying, so v_ must be a valid Empty by
        // then.
        VariantInit(&v_);
        copyFrom(src);
    }
    Variant(const Variant& o) : Variant(o.v_) {}
    Variant(Variant&& o) noexcept {
        v_ = o.v_;
        // Without this reset both destructors would free the same content.
        VariantInit(&o.v_);
    }
    ~Variant() { VariantClear(&v_); }
    Variant& operator=(const Variant& o) {
        if (this != &o) {
            // The copy is made before the target changes: if it throws, the old value stays. The
            // old content leaves with t.
            Variant t(o);
            swap(t);
        }
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        // Moving a Variant onto itself would otherwise clear the value it is about to take.
        if (this != &o) {
            VariantClear(&v_);
            v_ = o.v_;
            VariantInit(&o.v_);
        }
        return *this;
    }

    Variant(int16_t x) {
        VariantInit(&v_);
        v_.vt = VT_I2;
        v_.iVal = x;
    }
    Variant(int32_t x) {
        VariantInit(&v_);
        v_.vt = VT_I4;
        v_.lVal = x;
    }
    Variant(uint8_t x) {
        VariantInit(&v_);
        v_.vt = VT_UI1;
        v_.bVal = x;
    }
    Variant(float x) {
        VariantInit(&v_);
        v_.vt = VT_R4;
        v_.fltVal = x;
    }
    Variant(double x) {
        VariantInit(&v_);
        v_.vt = VT_R8;
        v_.dblVal = x;
    }
    Variant(bool x) {
        VariantInit(&v_);
        v_.vt = VT_BOOL;
        // Automation's True is -1, not 1.
        v_.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
    }
    Variant(std::wstring_view s) {
        VariantInit(&v_);
        Bstr b(s);
        v_.vt = VT_BSTR;
        v_.bstrVal = b.detach();
    }
    // Null gives an empty string, not Empty. Without this overload a literal would choose the bool
    // constructor, since a pointer converts to bool by a standard conversion.
    Variant(const wchar_t* s) : Variant(std::wstring_view(s ? s : L"")) {}
    Variant(const std::wstring& s) : Variant(std::wstring_view(s)) {}
    Variant(Bstr&& b) {
        VariantInit(&v_);
        v_.vt = VT_BSTR;
        v_.bstrVal = b.detach();
    }
    // Takes a new reference; a null pointer gives an object variant holding Nothing.
    Variant(IDispatch* d) {
        VariantInit(&v_);
        v_.vt = VT_DISPATCH;
        v_.pdispVal = d;
        if (d) d->AddRef();
    }
    Variant(IUnknown* u) {
        VariantInit(&v_);
        v_.vt = VT_UNKNOWN;
        v_.punkVal = u;
        if (u) u->AddRef();
    }

    static Variant null() {
        Variant r;
        r.v_.vt = VT_NULL;
        return r;
    }
    static Variant error(SCODE sc) {
        Variant r;
        r.v_.vt = VT_ERROR;
        r.v_.scode = sc;
        return r;
    }
    // An error value with this code is automation's mark for an omitted optional argument.
    static Variant missing() { return error(DISP_E_PARAMNOTFOUND); }
    // Days since 30 December 1899: 1.5 is noon on 31 December 1899. A plain double would become
    // VT_R8.
    static Variant date(double d) {
        Variant r;
        r.v_.vt = VT_DATE;
        r.v_.date = d;
        return r;
    }
    // The amount in ten-thousandths: 12.5 is passed as 125000.
    static Variant currency(int64_t scaled) {
        Variant r;
        r.v_.vt = VT_CY;
        r.v_.cyVal.int64 = scaled;
        return r;
    }
    // Takes ownership of the array; vt is the element type (without VT_ARRAY).
    static Variant array(SAFEARRAY* sa, VARTYPE elem) {
        Variant r;
        r.v_.vt = VT_ARRAY | elem;
        r.v_.parray = sa;
        return r;
    }
    // Takes ownership of a raw VARIANT's content (the source is left Empty).
    static Variant adopt(VARIANT& src) {
        Variant r;
        r.v_ = src;
        VariantInit(&src);
        return r;
    }

    VARTYPE vt() const { return v_.vt; }
    bool isEmpty() const { return v_.vt == VT_EMPTY; }
    bool isNull() const { return v_.vt == VT_NULL; }
    // Looks at this value alone and follows no reference, unlike the free function IsMissing.
    bool isMissing() const { return v_.vt == VT_ERROR && v_.scode == DISP_E_PARAMNOTFOUND; }
    bool isArray() const { return (v_.vt & VT_ARRAY) != 0; }
    bool isObject() const { return v_.vt == VT_DISPATCH || v_.vt == VT_UNKNOWN; }

    const VARIANT& raw() const { return v_; }
    VARIANT& raw() { return v_; }
    VARIANT* ptr() { return &v_; }
    const VARIANT* ptr() const { return &v_; }
    // Releases the content and returns the address for an out-parameter.
    VARIANT* put() {
        // An out-parameter is overwritten without being freed, so the old content must go first.
        VariantClear(&v_);
        return &v_;
    }
    // Moves the content into a raw VARIANT that the caller owns (which must be cleared already).
    void detachTo(VARIANT* dst) {
        *dst = v_;
        VariantInit(&v_);
    }
    void clear() { VariantClear(&v_); }
    void swap(Variant& o) noexcept { std::swap(v_, o.v_); }

private:
    void copyFrom(const VARIANT& src) {
        HRESULT hr = K10_FALLIBLE(E_OUTOFMEMORY, VariantCopyInd(&v_, const_cast<VARIANT*>(&src)));
        if (FAILED(hr)) {
            VariantInit(&v_);
            // Kept apart from other failures so that WithMemory can turn it into runtime error 7.
            if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
            throw ErrorFromHresult(hr);
        }
    }
    VARIANT v_;
};

}  // namespace k10::com
