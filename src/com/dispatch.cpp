// IDispatch::Invoke over a member table, as a sequence of steps: check the parameters, find the
// member, place and bind the arguments, run the handler, write back, convert the result.
#include <new>
#include "com/call.h"
#include "com/coerce.h"
#include "com/error.h"
#include "com/invoke_steps.h"
#include "com/member_call.h"
#include "com/object.h"

namespace k10::com {

namespace {

using namespace invoke;

bool ValidateParams(const DISPPARAMS& p) {
    return !((p.cArgs && !p.rgvarg) || p.cNamedArgs > p.cArgs || (p.cNamedArgs && !p.rgdispidNamedArgs));
}

// The member that the call flags ask for; a put falls back to the other put kind, a method
// call to a property get and a get to a method.
const Member* Resolve(const ClassInfo& ci, DISPID id, WORD flags) {
    if (flags & DISPATCH_PROPERTYPUTREF) {
        if (auto m = ci.find(id, Kind::Set)) return m;
        return ci.find(id, Kind::Let);
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (auto m = ci.find(id, Kind::Let)) return m;
        return ci.find(id, Kind::Set);
    }
    if (flags & DISPATCH_METHOD) {
        if (auto m = ci.find(id, Kind::Method)) return m;
        return ci.find(id, Kind::Get);  // a property read as a call statement
    }
    if (flags & DISPATCH_PROPERTYGET) {
        if (auto m = ci.find(id, Kind::Get)) return m;
        return ci.find(id, Kind::Method);
    }
    return nullptr;
}

// Binds every declared parameter; the parameter array takes the extra positional arguments.
void BindArguments(const Member& m, const DISPPARAMS& params, const Placement& place, std::vector<Call::Arg>& args) {
    const size_t nDecl = m.params.size();
    args.resize(nDecl);
    for (size_t k = 0; k < nDecl; ++k) {
        if (k == nDecl - 1 && (m.params[k].flags & pParamArray))
            args[k].value = PackParamArray(params, place.posSlots, m.params[k].flags & pReadInPlace);
        else Bind(m.params[k], place.given[k], place.index[k], args[k]);
    }
}

// The handler's result in the declared type (Variants, arrays and objects as they are).
void ConvertResult(const Member& m, Variant& r) {
    if (m.result.vt == VT_EMPTY) return;
    if (!TakenAsIs(m.result) && m.result.vt != VT_DISPATCH && r.vt() != m.result.vt) r = Coerce(r.raw(), m.result.vt);
}

// Fails a call that succeeded on a value its caller's variable cannot hold: runtime error 6
// (overflow) or 13, error 7 when the write-back ran out of memory.
void RaiseWriteBackFailure(HRESULT hr) {
    if (SUCCEEDED(hr)) return;
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    ThrowRuntimeError(hr == DISP_E_OVERFLOW ? 6 : 13);
}

}  // namespace

void Object::RunBound(Call& call, bool wantsResult) {
    const Member& m = call.member();
    // The in/out arguments reach the caller also when the handler raises; only a call that
    // succeeded fails on a value its caller's variable cannot hold.
    try {
        MemberCalls::Admit(*this, m);
        m.fn(call);
    } catch (...) {
        WriteBack(call.args());
        throw;
    }
    RaiseWriteBackFailure(WriteBack(call.args()));
    if (wantsResult) ConvertResult(m, call.result());
}

HRESULT Object::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
    UINT* argErr) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (!ValidateParams(*params)) return E_INVALIDARG;
    if (result) VariantInit(result);
    const Member* m = Resolve(ci_, id, flags);
    if (!m) return DISP_E_MEMBERNOTFOUND;
    return Boundary(*this, excep, argErr, [&]() -> HRESULT {
        if (m->quick && m->quick(*this, *m, *params, result)) return S_OK;
        Call call(*this, *m, lcid);
        Placement place;
        if (HRESULT hr = PlaceArguments(*m, *params, place); FAILED(hr)) {
            if (hr == DISP_E_BADPARAMCOUNT && ForwardsArguments(*m))
                return ForwardToResult(disp(), id, lcid, *params, result, excep, argErr);
            if (hr == DISP_E_PARAMNOTFOUND && argErr) *argErr = place.argErr;
            return hr;
        }
        BindArguments(*m, *params, place, call.args());
        RunBound(call, result != nullptr);
        if (result && m->result.vt != VT_EMPTY) call.result().detachTo(result);
        return S_OK;
    });
}

}  // namespace k10::com
