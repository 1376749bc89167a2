// Arguments given to a parameterless member that returns an object or an array: they index the
// array ("m.Parameters(0)") or go to the returned object's default member ("obj.Items(1)").
#include "com/coerce.h"
#include "com/error.h"
#include "com/invoke_steps.h"
#include "com/safearray.h"

namespace k10::com::invoke {

namespace {

// The element of an array value at the indexes given as arguments (runtime error 9 outside
// the bounds or for the wrong number of indexes).
Variant ElementOf(const Variant& array, const DISPPARAMS& params) {
    SAFEARRAY* sa = ArrayOf(array.raw());
    UINT dims = sa ? SafeArrayGetDim(sa) : 0;
    if (params.cNamedArgs || params.cArgs != dims) ThrowRuntimeError(9);
    std::vector<LONG> index(dims);
    for (UINT d = 0; d < dims; ++d) index[d] = Coerce(params.rgvarg[dims - 1 - d], VT_I4).raw().lVal;
    VARTYPE vt = array.vt() & ~VT_ARRAY;
    Variant out;
    if (vt == VT_VARIANT) {
        HRESULT hr = SafeArrayGetElement(sa, index.data(), out.ptr());
        if (FAILED(hr)) ThrowRuntimeError(9);
        return out;
    }
    void* p = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(sa, index.data(), &p))) ThrowRuntimeError(9);
    VARIANT ref;
    ref.vt = static_cast<VARTYPE>(vt | VT_BYREF);
    ref.byref = p;
    return Variant(ref);  // copies through the reference
}

HRESULT InvokeDefault(IDispatch* target, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
    UINT* argErr) {
    if (!target) return DISP_E_MEMBERNOTFOUND;
    return target->Invoke(DISPID_VALUE, IID_NULL, lcid, flags, params, result, excep, argErr);
}

}  // namespace

bool ForwardsArguments(const Member& m) {
    const bool put = m.kind == Kind::Let || m.kind == Kind::Set;
    return m.params.empty() && !put && (m.result.vt == VT_DISPATCH || TakenAsIs(m.result));
}

HRESULT ForwardToResult(IDispatch* self, DISPID id, LCID lcid, DISPPARAMS& params, VARIANT* result, EXCEPINFO* excep,
    UINT* argErr) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant value;
    HRESULT hr = self->Invoke(id, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, value.ptr(), excep, argErr);
    if (FAILED(hr)) return hr;
    if (value.isArray()) {
        Variant element = ElementOf(value, params);
        if (result) element.detachTo(result);
        return S_OK;
    }
    if (value.vt() == VT_DISPATCH)
        return InvokeDefault(value.raw().pdispVal, lcid, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, excep, argErr);
    return DISP_E_BADPARAMCOUNT;
}

}  // namespace k10::com::invoke
