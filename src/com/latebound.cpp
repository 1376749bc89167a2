/*
 * Calls automation objects by member id or by name and walks their collections. A name is first
 * resolved to an id, and every call then goes through Invoke, which builds the DISPPARAMS and
 * turns a failed HRESULT into a thrown Error. ItemsOf builds on both: it prefers the collection's
 * enumerator and otherwise counts and indexes.
 */
#include "com/latebound.h"
#include <dispex.h>
#include "com/bstr.h"
#include "com/error.h"
#include "com/ptr.h"

namespace k10::com {

namespace {
// IID_IDispatchEx (the import library does not carry it).
constexpr GUID kIidDispatchEx = {0xa6ef9860, 0xc720, 0x11d0, {0x93, 0x37, 0x00, 0xa0, 0xc9, 0x0d, 0xca, 0xa9}};

// The member id of name. Objects of script engines may answer names only through
// IDispatchEx::GetDispID (this platform's VBScript class instances do): fall back to it.
HRESULT LookUp(IDispatch* obj, const wchar_t* name, LCID lcid, DISPID* id) {
    LPOLESTR n = const_cast<LPOLESTR>(name);
    HRESULT hr = obj->GetIDsOfNames(IID_NULL, &n, 1, lcid, id);
    if (SUCCEEDED(hr)) return hr;
    Ptr<IDispatchEx> ex;
    if (FAILED(obj->QueryInterface(kIidDispatchEx, ex.putVoid())) || !ex) return hr;
    Bstr b(name);
    HRESULT exHr = ex->GetDispID(b.get(), fdexNameCaseInsensitive, id);
    // When both lookups fail, the answer of GetIDsOfNames is reported, not that of the fallback.
    return SUCCEEDED(exHr) ? exHr : hr;
}
}  // namespace

Variant Invoke(IDispatch* obj, DISPID id, WORD flags, std::span<VARIANT> args, LCID lcid) {
    if (!obj) ThrowRuntimeError(91);
    // DISPPARAMS holds arguments last to first: a, b, c is passed as c, b, a. These are shallow
    // copies, so the caller keeps ownership of strings and objects.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A property put must name its new value DISPID_PROPERTYPUT. The value is last in args, so the
    // reversal puts it at index 0, where the single named argument is expected. A put therefore
    // needs at least one argument.
    DISPPARAMS dp{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    Variant result;
    EXCEPINFO ei{};
    UINT argErr = 0;
    HRESULT hr = obj->Invoke(id, IID_NULL, lcid, flags, &dp, result.ptr(), &ei, &argErr);
    if (hr == DISP_E_EXCEPTION) {
        // The EXCEPINFO is the answer; an error object the callee set for it is consumed with it.
        Error e = ErrorFromExcepInfo(ei);
        ClearThreadError();
        throw e;
    }
    if (FAILED(hr)) throw ErrorFromHresult(hr);
    return result;
}

// A null object and an unknown name give the same answer here, whereas InvokeByName raises errors
// 91 and 438 for them.
DISPID IdOfName(IDispatch* obj, const wchar_t* name, LCID lcid) {
    if (!obj) return DISPID_UNKNOWN;
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(LookUp(obj, name, lcid, &id))) return DISPID_UNKNOWN;
    return id;
}

Variant InvokeByName(IDispatch* obj, const wchar_t* name, WORD flags, std::span<VARIANT> args, LCID lcid) {
    if (!obj) ThrowRuntimeError(91);
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(LookUp(obj, name, lcid, &id))) ThrowRuntimeError(438);
    return Invoke(obj, id, flags, args, lcid);
}

std::vector<Variant> ItemsOf(IDispatch* collection) {
    if (!collection) ThrowRuntimeError(91);
    std::vector<Variant> items;
    Variant e;
    bool enumerated = false;
    // Only a failure to get the enumerator leads to the Count and Item path. Errors during the
    // enumeration itself reach the caller.
    try {
        e = Invoke(collection, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
        enumerated = true;
    } catch (const Error&) {}
    if (enumerated) {
        Ptr<IEnumVARIANT> en;
        if (e.vt() == VT_UNKNOWN || e.vt() == VT_DISPATCH) {
            IUnknown* u = e.vt() == VT_UNKNOWN ? e.raw().punkVal : e.raw().pdispVal;
            if (u) u->QueryInterface(IID_IEnumVARIANT, en.putVoid());
        }
        // A member that answered with something other than an enumerator is an error, with no
        // second attempt through Count.
        if (!en) ThrowRuntimeError(451);
        for (;;) {
            Variant item;
            ULONG got = 0;
            HRESULT hr = en->Next(1, item.ptr(), &got);
            if (FAILED(hr)) throw ErrorFromHresult(hr);
            // S_FALSE marks the end of the sequence, and got == 0 also stops an enumerator that
            // answers S_OK without an item.
            if (hr != S_OK || got == 0) break;
            items.push_back(std::move(item));
        }
        return items;
    }
    Variant count = InvokeByName(collection, L"Count", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
    Variant n;
    if (FAILED(VariantChangeType(n.ptr(), count.ptr(), 0, VT_I4))) ThrowRuntimeError(13);
    DISPID item = IdOfName(collection, L"Item");
    // Without a member named Item, the default member is indexed instead.
    if (item == DISPID_UNKNOWN) item = DISPID_VALUE;
    // Indexes start at 1: a count of 3 reads 1, 2 and 3, and a count of 0 returns an empty vector.
    for (LONG i = 1; i <= n.raw().lVal; ++i) {
        Variant index(static_cast<int32_t>(i));
        items.push_back(Invoke(collection, item, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::span<VARIANT>(index.ptr(), 1)));
    }
    return items;
}

}  // namespace k10::com
