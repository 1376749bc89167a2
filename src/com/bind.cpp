// Binding the caller's arguments to declared parameters: defaults, coercion to the declared
// type, arrays read in place, parameter arrays, and the write-back of in/out arguments.
#include <new>
#include "com/coerce.h"
#include "com/faults.h"
#include "com/invoke_steps.h"
#include "com/ptr.h"
#include "com/safearray.h"
#include "com/values.h"

namespace k10::com::invoke {

namespace {

// Lets arg alias the caller's array, locked until the call ends (Call::~Call undoes both).
bool LendArray(const VARIANT& given, Call::Arg& arg) {
    const VARIANT& d = Deref(given);
    SAFEARRAY* sa = ArrayOf(d);
    if (!sa || FAILED(SafeArrayLock(sa))) return false;
    VARIANT& alias = arg.value.raw();
    alias.vt = static_cast<VARTYPE>(d.vt & ~VT_BYREF);
    alias.parray = sa;
    arg.lent = sa;
    return true;
}

// Stores into slot a reference to the caller's array held by given; false when given holds none.
bool AliasArray(const VARIANT& given, VARIANT& slot) {
    const VARIANT& d = Deref(given);
    if (!(d.vt & VT_ARRAY)) return false;
    slot.vt = static_cast<VARTYPE>(d.vt | VT_BYREF);
    slot.pparray = (d.vt & VT_BYREF) ? d.pparray : const_cast<SAFEARRAY**>(&d.parray);
    return true;
}

// Omitted, or the missing marker itself (a by-reference Variant holding it counts as given).
bool Absent(const VARIANT* given) { return !given || (given->vt == VT_ERROR && given->scode == DISP_E_PARAMNOTFOUND); }

// An omitted optional parameter: its default in the declared type, or a missing argument. A
// required one left out is a wrong argument count; skipped in place (the missing marker), it is
// an argument that is not optional.
void BindDefault(const Param& p, const VARIANT* given, UINT rgIndex, Call::Arg& arg) {
    if (!(p.flags & pOptional)) throw Failure{given ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT, rgIndex};
    if (p.def.kind == Default::None) {
        arg.value = Variant::missing();
        return;
    }
    Variant def = DefaultValue(p.def);
    arg.value = TakenAsIs(p.type) ? std::move(def) : Coerce(def.raw(), p.type.vt);
}

// An object parameter: objects and Nothing as VT_DISPATCH, an IUnknown through IDispatch.
void BindObject(const VARIANT& given, UINT rgIndex, Call::Arg& arg) {
    Variant v(given);
    if (v.vt() == VT_DISPATCH) {
        arg.value = std::move(v);
        return;
    }
    if (v.vt() == VT_UNKNOWN) {
        Ptr<IDispatch> d;
        if (!v.raw().punkVal || SUCCEEDED(v.raw().punkVal->QueryInterface(IID_IDispatch, d.putVoid()))) {
            arg.value = Variant(d.get());
            return;
        }
    }
    throw Failure{DISP_E_TYPEMISMATCH, rgIndex};
}

}  // namespace

void Bind(const Param& p, VARIANT* given, UINT rgIndex, Call::Arg& arg) {
    if (Absent(given)) return BindDefault(p, given, rgIndex, arg);
    arg.given = given;
    if ((p.flags & pInOut) && (given->vt & VT_BYREF)) arg.target = given;
    if (TakenAsIs(p.type)) {
        if ((p.flags & pReadInPlace) && LendArray(*given, arg)) return;
        arg.value = Variant(*given);
        return;
    }
    if (p.type.vt == VT_DISPATCH) return BindObject(*given, rgIndex, arg);
    HRESULT hr = TryCoerce(*given, p.type.vt, arg.value);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(hr)) throw Failure{hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH, rgIndex};
}

Variant PackParamArray(const DISPPARAMS& params, size_t posSlots, bool inPlace) {
    const UINT nArgs = params.cArgs;
    const UINT nPos = nArgs - params.cNamedArgs;
    const UINT extra = nPos > posSlots ? nPos - static_cast<UINT>(posSlots) : 0;
    if (extra == 0) return Variant::array(nullptr, VT_VARIANT);
    SafeArray sa(K10_FALLIBLE(nullptr, SafeArrayCreateVector(VT_VARIANT, 0, extra)));
    if (!sa) throw std::bad_alloc();
    {
        ArrayData data(sa.get());
        for (UINT e = 0; e < extra; ++e) {
            const VARIANT& given = params.rgvarg[nArgs - 1 - posSlots - e];
            VARIANT& slot = data.as<VARIANT>()[e];
            if (!inPlace || !AliasArray(given, slot)) Variant(given).detachTo(&slot);
        }
    }
    return ToVariant(std::move(sa), VT_VARIANT);
}

HRESULT WriteBack(std::vector<Call::Arg>& args) noexcept {
    HRESULT first = S_OK;
    for (auto& a : args) {
        if (!a.target || !a.written) continue;
        HRESULT hr;
        try {
            hr = StoreByRef(a.target, a.value.raw());
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    return first;
}

}  // namespace k10::com::invoke
