// A handler's typed reads of its arguments, in/out access, and the release of arrays lent for
// the call.
#include "com/call.h"
#include <utility>
#include "com/coerce.h"

namespace k10::com {

Call::~Call() {
    for (Arg& a : args_) {
        if (!a.lent) continue;
        VariantInit(&a.value.raw());  // the alias owns nothing
        SafeArrayUnlock(a.lent);
    }
}

int16_t Call::i2(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_I2 ? v.raw().iVal : Coerce(v.raw(), VT_I2).raw().iVal;
}
int32_t Call::i4(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_I4 ? v.raw().lVal : Coerce(v.raw(), VT_I4).raw().lVal;
}
uint8_t Call::u1(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_UI1 ? v.raw().bVal : Coerce(v.raw(), VT_UI1).raw().bVal;
}
float Call::r4(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_R4 ? v.raw().fltVal : Coerce(v.raw(), VT_R4).raw().fltVal;
}
double Call::r8(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_R8 ? v.raw().dblVal : Coerce(v.raw(), VT_R8).raw().dblVal;
}
bool Call::b(size_t i) const {
    const Variant& v = (*this)[i];
    return (v.vt() == VT_BOOL ? v.raw().boolVal : Coerce(v.raw(), VT_BOOL).raw().boolVal) != VARIANT_FALSE;
}
std::wstring_view Call::str(size_t i) const {
    const Arg& a = args_.at(i);
    const Variant* s = &a.value;
    if (s->vt() != VT_BSTR) {
        if (a.text.vt() != VT_BSTR) a.text = Coerce(s->raw(), VT_BSTR);
        s = &a.text;
    }
    return {s->raw().bstrVal, SysStringLen(s->raw().bstrVal)};
}
IDispatch* Call::obj(size_t i) const {
    const Variant& v = (*this)[i];
    if (v.vt() == VT_DISPATCH) return v.raw().pdispVal;
    ThrowRuntimeError(13);
}
IUnknown* Call::unk(size_t i) const {
    const Variant& v = (*this)[i];
    if (v.vt() == VT_UNKNOWN) return v.raw().punkVal;
    if (v.vt() == VT_DISPATCH) return v.raw().pdispVal;
    ThrowRuntimeError(13);
}
Variant& Call::out(size_t i) {
    auto& a = args_.at(i);
    if (a.lent) {  // the handler writes: it gets a copy of its own instead of the caller's array
        VariantInit(&a.value.raw());
        SafeArrayUnlock(std::exchange(a.lent, nullptr));
        a.value = Variant(*a.given);
    }
    a.written = true;
    a.text.clear();  // str() converts what the handler stores here afresh
    return a.value;
}

}  // namespace k10::com
