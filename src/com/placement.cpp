// Which argument in DISPPARAMS goes to which declared parameter: positional arguments (last
// first in rgvarg), named ones, and the new value of a property put.
#include "com/invoke_steps.h"

namespace k10::com::invoke {

namespace {

bool HasParamArray(const Member& m) { return !m.params.empty() && (m.params.back().flags & pParamArray); }

void PlacePositional(DISPPARAMS& params, UINT count, Placement& out) {
    const UINT nArgs = params.cArgs;
    for (UINT k = 0; k < count; ++k) {
        out.given[k] = &params.rgvarg[nArgs - 1 - k];
        out.index[k] = nArgs - 1 - k;
    }
}

// Let/Set: the new value is the named DISPID_PROPERTYPUT argument (tolerated: the last
// positional one without any named argument), the index parameters take the rest.
HRESULT PlacePut(const Member& m, DISPPARAMS& params, Placement& out) {
    const UINT nArgs = params.cArgs, nNamed = params.cNamedArgs;
    const UINT nPos = nArgs - nNamed;
    const size_t nDecl = m.params.size();
    if (nArgs == 0) return DISP_E_BADPARAMCOUNT;  // no new value
    // The only name a put takes is DISPID_PROPERTYPUT, once.
    for (UINT j = 0; j < nNamed; ++j) {
        if (params.rgdispidNamedArgs[j] != DISPID_PROPERTYPUT || j > 0) {
            out.argErr = j;
            return DISP_E_PARAMNOTFOUND;
        }
    }
    const bool named = nNamed == 1 && nDecl != 0;
    if (!named && !(nNamed == 0 && nArgs >= 1 && nDecl >= 1)) return DISP_E_PARAMNOTFOUND;
    out.given[nDecl - 1] = &params.rgvarg[0];
    UINT idx = (nNamed == 1) ? nPos : nPos - 1;
    if (idx > out.posSlots) return DISP_E_BADPARAMCOUNT;
    PlacePositional(params, idx, out);
    return S_OK;
}

HRESULT PlaceCall(const Member& m, DISPPARAMS& params, Placement& out) {
    const UINT nNamed = params.cNamedArgs;
    const UINT nPos = params.cArgs - nNamed;
    if (nPos > out.posSlots && !HasParamArray(m)) return DISP_E_BADPARAMCOUNT;
    PlacePositional(params, nPos < out.posSlots ? nPos : static_cast<UINT>(out.posSlots), out);
    for (UINT j = 0; j < nNamed; ++j) {
        DISPID at = params.rgdispidNamedArgs[j];
        if (at < 0 || static_cast<size_t>(at) >= out.posSlots || out.given[at]) {
            out.argErr = j;
            return DISP_E_PARAMNOTFOUND;
        }
        out.given[at] = &params.rgvarg[j];
        out.index[at] = j;
    }
    return S_OK;
}

}  // namespace

HRESULT PlaceArguments(const Member& m, DISPPARAMS& params, Placement& out) {
    const bool put = m.kind == Kind::Let || m.kind == Kind::Set;
    const size_t nDecl = m.params.size();
    out.given.assign(nDecl, nullptr);
    out.index.assign(nDecl, 0);
    out.posSlots = nDecl - (put ? 1 : 0) - (HasParamArray(m) ? 1 : 0);
    return put ? PlacePut(m, params, out) : PlaceCall(m, params, out);
}

}  // namespace k10::com::invoke
