// Dual vtables from member tables, and the call of one slot: binding of the arguments the slot
// received, the member run as Invoke runs it, the result stored in its declared type.
#include "com/dual.h"
#include <algorithm>
#include <new>
#include "com/call.h"
#include "com/coerce.h"
#include "com/invoke_steps.h"
#include "com/member_call.h"
#include "com/object.h"
#include "com/safearray.h"

namespace k10::com {

namespace {

using namespace invoke;

// IDispatch's methods on a dual interface pointer: those of its object.
Object& Owner(DualFace* f) { return *f->owner; }
HRESULT STDMETHODCALLTYPE FaceQueryInterface(DualFace* f, REFIID iid, void** out) { return Owner(f).QueryInterface(iid, out); }
ULONG STDMETHODCALLTYPE FaceAddRef(DualFace* f) { return Owner(f).AddRef(); }
ULONG STDMETHODCALLTYPE FaceRelease(DualFace* f) { return Owner(f).Release(); }
HRESULT STDMETHODCALLTYPE FaceGetTypeInfoCount(DualFace* f, UINT* n) { return Owner(f).GetTypeInfoCount(n); }
HRESULT STDMETHODCALLTYPE FaceGetTypeInfo(DualFace* f, UINT index, LCID lcid, ITypeInfo** out) {
    return Owner(f).GetTypeInfo(index, lcid, out);
}
HRESULT STDMETHODCALLTYPE FaceGetIDsOfNames(DualFace* f, REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    return Owner(f).GetIDsOfNames(iid, names, count, lcid, ids);
}
HRESULT STDMETHODCALLTYPE FaceInvoke(DualFace* f, DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
    return Owner(f).Invoke(id, iid, lcid, flags, params, result, excep, argErr);
}

template <class F>
SlotFn AsSlot(F f) {
    return reinterpret_cast<SlotFn>(f);
}

// The slot of a member that no adaptor made (a hand-written table entry of a test class): no
// client can know its signature, so it is never called through a type library.
HRESULT STDMETHODCALLTYPE NoSlot(DualFace*) { return E_NOTIMPL; }

// Clears a result pointer before the call, so that a failed call leaves nothing behind.
void ClearResult(const Type& t, void* out) {
    if (t.vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(out));
    else if ((t.vt & VT_ARRAY) || t.vt == VT_BSTR || t.vt == VT_DISPATCH || t.vt == VT_UNKNOWN)
        *static_cast<void**>(out) = nullptr;
    else if (t.vt == VT_R8 || t.vt == VT_DATE || t.vt == VT_CY) *static_cast<double*>(out) = 0;
    else if (t.vt == VT_I4 || t.vt == VT_R4) *static_cast<LONG*>(out) = 0;
    else if (t.vt == VT_I2 || t.vt == VT_BOOL) *static_cast<SHORT*>(out) = 0;
    else if (t.vt == VT_UI1) *static_cast<BYTE*>(out) = 0;
}

// An object result as the interface it is declared as: our objects hand out their dual pointer.
IDispatch* DeclaredObject(IDispatch* d, const Type& t) {
    if (!d || !t.ref) return d;
    Object* o = OurObject(d);
    if (!o || std::wstring_view(o->classInfo().name) != t.ref) return d;
    IDispatch* dual = o->dual();
    dual->AddRef();
    d->Release();
    return dual;
}

// Moves the result (already in the declared type, or a Variant, array or object) to *out.
void StoreResult(Variant& r, const Type& t, void* out) {
    if (t.vt == VT_VARIANT) {
        r.detachTo(static_cast<VARIANT*>(out));
        return;
    }
    if (r.vt() == VT_EMPTY && ((t.vt & VT_ARRAY) || t.vt == VT_DISPATCH || t.vt == VT_UNKNOWN)) return;  // nullptr
    if (r.vt() != t.vt && !(t.vt == VT_UNKNOWN && r.vt() == VT_DISPATCH)) r = Coerce(r.raw(), t.vt);
    VARIANT& v = r.raw();
    if (t.vt & VT_ARRAY) *static_cast<SAFEARRAY**>(out) = v.parray;
    else switch (t.vt) {
        case VT_I2: *static_cast<SHORT*>(out) = v.iVal; break;
        case VT_I4: *static_cast<LONG*>(out) = v.lVal; break;
        case VT_UI1: *static_cast<BYTE*>(out) = v.bVal; break;
        case VT_R4: *static_cast<FLOAT*>(out) = v.fltVal; break;
        case VT_R8: *static_cast<DOUBLE*>(out) = v.dblVal; break;
        case VT_CY: *static_cast<CY*>(out) = v.cyVal; break;
        case VT_DATE: *static_cast<DATE*>(out) = v.date; break;
        case VT_BOOL: *static_cast<VARIANT_BOOL*>(out) = v.boolVal; break;
        case VT_BSTR: *static_cast<BSTR*>(out) = v.bstrVal; break;
        case VT_DISPATCH: *static_cast<IDispatch**>(out) = DeclaredObject(v.pdispVal, t); break;
        case VT_UNKNOWN: *static_cast<IUnknown**>(out) = v.punkVal; break;
        default: ThrowRuntimeError(13);
        }
    v.vt = VT_EMPTY;  // *out owns what r held
}

// A parameter array argument: a copy of the caller's array of Variants (an unallocated one for none).
Variant ParamArrayValue(const VARIANT& given) {
    SAFEARRAY* sa = *given.pparray;
    if (!sa) return Variant::array(nullptr, VT_VARIANT);
    VARIANT alias;
    alias.vt = VT_ARRAY | VT_VARIANT;
    alias.parray = sa;
    return Variant(alias);
}

}  // namespace

HRESULT SlotFailure(const GUID& iid) noexcept {
    EXCEPINFO ei{};
    HRESULT hr = CurrentExceptionToHresult(iid, &ei, nullptr);
    if (hr != DISP_E_EXCEPTION) return hr;
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    return FAILED(ei.scode) ? ei.scode : E_FAIL;
}

const Member* SlotMember(const ClassInfo& ci, Handler fn, Kind kind) {
    const int index = ci.vtable.memberOf(fn, kind);
    return index < 0 ? nullptr : &ci.members[static_cast<size_t>(index)];
}

OwnSlot OwnSlotOf(const ClassInfo& ci, Handler fn, Kind kind) { return {ci.vtable.slots(), SlotMember(ci, fn, kind)}; }

DualVtable::DualVtable(const std::vector<Member>& members) {
    slots_ = {AsSlot(&FaceQueryInterface), AsSlot(&FaceAddRef), AsSlot(&FaceRelease), AsSlot(&FaceGetTypeInfoCount),
        AsSlot(&FaceGetTypeInfo), AsSlot(&FaceGetIDsOfNames), AsSlot(&FaceInvoke)};
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        slots_.push_back(m.slot ? m.slot : AsSlot(&NoSlot));
        index_.push_back({reinterpret_cast<uintptr_t>(m.fn), m.kind, static_cast<int>(i)});
    }
    // The first member of a handler and kind serves its slot (a table names a member once).
    std::stable_sort(index_.begin(), index_.end(),
        [](const Key& a, const Key& b) { return a.fn != b.fn ? a.fn < b.fn : a.kind < b.kind; });
}

int DualVtable::memberOf(Handler fn, Kind kind) const {
    const uintptr_t f = reinterpret_cast<uintptr_t>(fn);
    auto it = std::lower_bound(index_.begin(), index_.end(), f,
        [kind](const Key& k, uintptr_t v) { return k.fn != v ? k.fn < v : k.kind < kind; });
    return it != index_.end() && it->fn == f && it->kind == kind ? it->index : -1;
}

HRESULT CallSlot(DualFace& face, const Member* found, Kind kind, VARIANT* given, size_t count, void* result) noexcept {
    Object& self = *face.owner;
    if (!found) return E_NOTIMPL;
    const Member& m = *found;
    const bool wantsResult = m.result.vt != VT_EMPTY && (kind == Kind::Get || kind == Kind::Method);
    if (wantsResult) {
        if (!result) return E_POINTER;
        ClearResult(m.result, result);
    }
    return invoke::SlotBoundary(self, [&] {
        Call call(self, m, LOCALE_USER_DEFAULT);
        std::vector<Call::Arg>& args = call.args();
        args.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const Param& p = m.params[k];
            if (p.flags & pParamArray) args[k].value = ParamArrayValue(given[k]);
            else Bind(p, &given[k], static_cast<UINT>(count - 1 - k), args[k]);
        }
        self.RunBound(call, wantsResult);
        if (wantsResult) StoreResult(call.result(), m.result, result);
        return S_OK;
    });
}

}  // namespace k10::com
