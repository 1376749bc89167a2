// IDispatch over a member table: name lookup, argument binding and coercion, in/out
// write-back, default members, errors as EXCEPINFO.
#include <cwctype>
#include <new>
#include "com/call.h"
#include "com/coerce.h"
#include "com/error.h"
#include "com/object.h"

namespace k10::com {

namespace {

bool SameName(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

// Declared types that the handler takes as they come: Variants, arrays and objects keep their
// subtype; everything else is converted.
bool TakenAsIs(const Type& t) { return t.vt == VT_VARIANT || (t.vt & VT_ARRAY); }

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

struct Failure {
    HRESULT hr;
    UINT argErr;
};

// Lets arg alias the caller's array, locked until the call ends (Call::~Call undoes both).
bool LendArray(const VARIANT& given, Call::Arg& arg) {
    const VARIANT* d = &given;
    while (d->vt == (VT_BYREF | VT_VARIANT) && d->pvarVal) d = d->pvarVal;
    if (!(d->vt & VT_ARRAY)) return false;
    SAFEARRAY* sa = (d->vt & VT_BYREF) ? (d->pparray ? *d->pparray : nullptr) : d->parray;
    if (!sa || FAILED(SafeArrayLock(sa))) return false;
    VARIANT& alias = arg.value.raw();
    alias.vt = static_cast<VARTYPE>(d->vt & ~VT_BYREF);
    alias.parray = sa;
    arg.lent = sa;
    return true;
}

// Binds one declared parameter to what the caller gave (nullptr: not given).
void Bind(const Param& p, VARIANT* given, UINT rgIndex, Call::Arg& arg) {
    bool absent = !given || (given->vt == VT_ERROR && given->scode == DISP_E_PARAMNOTFOUND);
    if (absent) {
        if (!(p.flags & pOptional)) throw Failure{DISP_E_PARAMNOTFOUND, rgIndex};
        if (p.def.kind == Default::None) {
            arg.value = Variant::missing();
        } else {
            Variant def = DefaultValue(p.def);
            arg.value = TakenAsIs(p.type) ? std::move(def) : Coerce(def.raw(), p.type.vt);
        }
        return;
    }
    arg.given = given;
    if ((p.flags & pInOut) && (given->vt & VT_BYREF)) arg.target = given;
    if (TakenAsIs(p.type)) {
        if ((p.flags & pReadInPlace) && !(p.flags & pInOut) && LendArray(*given, arg)) return;
        arg.value = Variant(*given);
        return;
    }
    VARTYPE want = p.type.vt;
    if (want == VT_DISPATCH) {
        Variant v(*given);
        if (v.vt() == VT_DISPATCH) { arg.value = std::move(v); return; }
        if (v.vt() == VT_UNKNOWN) {
            Ptr<IDispatch> d;
            if (!v.raw().punkVal || SUCCEEDED(v.raw().punkVal->QueryInterface(IID_IDispatch, d.putVoid()))) {
                arg.value = Variant(d.get());
                return;
            }
        }
        throw Failure{DISP_E_TYPEMISMATCH, rgIndex};
    }
    HRESULT hr = TryCoerce(*given, want, arg.value);
    if (FAILED(hr)) throw Failure{hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH, rgIndex};
}

void FillExcep(const Error& e, const GUID& iid, EXCEPINFO* excep) {
    SetThreadError(e, iid);
    if (!excep) return;
    *excep = {};
    excep->scode = e.number;
    excep->bstrSource = SysAllocString(e.source.c_str());
    excep->bstrDescription = SysAllocString(e.description.c_str());
    if (!e.helpFile.empty()) excep->bstrHelpFile = SysAllocString(e.helpFile.c_str());
    excep->dwHelpContext = e.helpContext;
}

HRESULT InvokeDefault(IDispatch* target, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
    if (!target) return DISP_E_MEMBERNOTFOUND;
    return target->Invoke(DISPID_VALUE, IID_NULL, lcid, flags, params, result, excep, argErr);
}

// The element of an array value at the indexes given as arguments (runtime error 9 outside
// the bounds or for the wrong number of indexes).
Variant ElementOf(const Variant& array, const DISPPARAMS& params) {
    SAFEARRAY* sa = array.raw().parray;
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

}  // namespace

const Member* ClassInfo::find(DISPID id, Kind kind) const {
    for (const Member& m : members)
        if (m.id == id && m.kind == kind) return &m;
    return nullptr;
}

const Member* ClassInfo::findName(const wchar_t* name) const {
    for (const Member& m : members)
        if (SameName(m.name, name)) return &m;
    return nullptr;
}

HRESULT Object::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Member* m = ci_.findName(names[0]);
    if (!m) return DISP_E_UNKNOWNNAME;
    ids[0] = m->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        for (const Member& cand : ci_.members) {
            if (cand.id != m->id) continue;
            for (size_t k = 0; k < cand.params.size(); ++k)
                if (SameName(cand.params[k].name, names[i])) ids[i] = static_cast<DISPID>(k);
            if (ids[i] != DISPID_UNKNOWN) break;
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT Object::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excep, UINT* argErr) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if ((params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    if (result) VariantInit(result);
    const Member* m = Resolve(ci_, id, flags);
    if (!m) return DISP_E_MEMBERNOTFOUND;

    // Keeps this object alive while the member runs, whatever the handler releases.
    Ptr<IDispatch> keep(disp());
    const bool put = m->kind == Kind::Let || m->kind == Kind::Set;
    const UINT nArgs = params->cArgs, nNamed = params->cNamedArgs;
    const UINT nPos = nArgs - nNamed;
    const size_t nDecl = m->params.size();
    const bool paramArray = nDecl && (m->params.back().flags & pParamArray);

    try {
        Call call(*this, *m, lcid);
        auto& args = call.args();
        args.resize(nDecl);
        std::vector<VARIANT*> given(nDecl, nullptr);
        std::vector<UINT> index(nDecl, 0);
        size_t posSlots = nDecl - (put ? 1 : 0) - (paramArray ? 1 : 0);

        if (put) {
            if (nNamed != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || nDecl == 0) {
                if (nNamed == 0 && nArgs >= 1 && nDecl >= 1) {
                    given[nDecl - 1] = &params->rgvarg[0];  // tolerated: value as the last positional
                } else {
                    return DISP_E_PARAMNOTFOUND;
                }
            } else {
                given[nDecl - 1] = &params->rgvarg[0];
            }
            UINT idx = (nNamed == 1) ? nPos : nPos - 1;
            if (idx > posSlots) return DISP_E_BADPARAMCOUNT;
            for (UINT k = 0; k < idx; ++k) { given[k] = &params->rgvarg[nArgs - 1 - k]; index[k] = nArgs - 1 - k; }
        } else {
            if (nPos > posSlots && !paramArray) {
                // A member without parameters called with arguments: they index the array it
                // returns ("m.Parameters(0)") or go to the default member of the object it
                // returns ("obj.Items(1)").
                if (nDecl == 0 && !put && (m->result.vt == VT_DISPATCH || TakenAsIs(m->result))) {
                    Variant value;
                    HRESULT hr = Invoke(id, iid, lcid, DISPATCH_PROPERTYGET, &none, value.ptr(), excep, argErr);
                    if (FAILED(hr)) return hr;
                    if (value.isArray()) {
                        Variant element = ElementOf(value, *params);
                        if (result) element.detachTo(result);
                        return S_OK;
                    }
                    if (value.vt() == VT_DISPATCH)
                        return InvokeDefault(value.raw().pdispVal, lcid, DISPATCH_METHOD | DISPATCH_PROPERTYGET, params,
                                             result, excep, argErr);
                }
                return DISP_E_BADPARAMCOUNT;
            }
            for (UINT k = 0; k < nPos && k < posSlots; ++k) { given[k] = &params->rgvarg[nArgs - 1 - k]; index[k] = nArgs - 1 - k; }
            for (UINT j = 0; j < nNamed; ++j) {
                DISPID at = params->rgdispidNamedArgs[j];
                if (at < 0 || static_cast<size_t>(at) >= posSlots || given[at]) return DISP_E_PARAMNOTFOUND;
                given[at] = &params->rgvarg[j];
                index[at] = j;
            }
        }

        for (size_t k = 0; k < nDecl; ++k) {
            if (paramArray && k == nDecl - 1) {
                UINT extra = nPos > posSlots ? nPos - static_cast<UINT>(posSlots) : 0;
                if (extra == 0) {
                    args[k].value = Variant::array(nullptr, VT_VARIANT);
                } else {
                    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, extra);
                    if (!sa) throw std::bad_alloc();
                    Variant arr = Variant::array(sa, VT_VARIANT);
                    VARIANT* data = nullptr;
                    SafeArrayAccessData(sa, reinterpret_cast<void**>(&data));
                    for (UINT e = 0; e < extra; ++e) {
                        Variant item(params->rgvarg[nArgs - 1 - posSlots - e]);
                        item.detachTo(&data[e]);
                    }
                    SafeArrayUnaccessData(sa);
                    args[k].value = std::move(arr);
                }
                continue;
            }
            Bind(m->params[k], given[k], index[k], args[k]);
        }

        struct WriteBack {
            std::vector<Call::Arg>& args;
            ~WriteBack() {
                for (auto& a : args)
                    if (a.target && a.written) StoreByRef(a.target, a.value.raw());
            }
        };
        {
            WriteBack wb{args};
            BeforeCall(*m);
            m->fn(call);
        }
        if (result && m->result.vt != VT_EMPTY) {
            Variant& r = call.result();
            if (!TakenAsIs(m->result) && m->result.vt != VT_DISPATCH && r.vt() != m->result.vt) r = Coerce(r.raw(), m->result.vt);
            r.detachTo(result);
        }
        return S_OK;
    } catch (const Failure& f) {
        if (argErr) *argErr = f.argErr;
        return f.hr;
    } catch (const Error& e) {
        FillExcep(e, ci_.iid, excep);
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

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
double Call::r8(size_t i) const {
    const Variant& v = (*this)[i];
    return v.vt() == VT_R8 ? v.raw().dblVal : Coerce(v.raw(), VT_R8).raw().dblVal;
}
bool Call::b(size_t i) const {
    const Variant& v = (*this)[i];
    return (v.vt() == VT_BOOL ? v.raw().boolVal : Coerce(v.raw(), VT_BOOL).raw().boolVal) != VARIANT_FALSE;
}
std::wstring_view Call::str(size_t i) const {
    const Variant& v = (*this)[i];
    if (v.vt() != VT_BSTR) {
        auto& a = const_cast<Call*>(this)->args_.at(i);
        a.value = Coerce(v.raw(), VT_BSTR);
        return {a.value.raw().bstrVal, SysStringLen(a.value.raw().bstrVal)};
    }
    return {v.raw().bstrVal, SysStringLen(v.raw().bstrVal)};
}
IDispatch* Call::obj(size_t i) const {
    const Variant& v = (*this)[i];
    if (v.vt() == VT_DISPATCH) return v.raw().pdispVal;
    ThrowRuntimeError(13);
}
Variant& Call::out(size_t i) {
    auto& a = args_.at(i);
    a.written = true;
    return a.value;
}

}  // namespace k10::com
