// Client-side objects of the message tests: an event sink and a debug output target, both
// IDispatch implementations of a client of the library.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>
#include <dispex.h>
#include <functional>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"
#include "msg/messages.h"
#include "support/client_dispatch.h"
#include "support/events.h"

namespace k10::test {

// Receives NewMessage events: records the posting indexes and runs onEvent for each.
struct Sink : EventSink {
    EventLog<msg::Messages::NewMessageEvent, int32_t> received{*this};
    Handler<int32_t>& onEvent = received.onEvent;
};

// A debug output target with a text property "Text" and a method "Print". Records every text
// it receives and the locale of every call; fails on demand.
class Target : public ClientDispatch {
public:
    enum : DISPID { idText = 1, idPrint = 2 };
    std::wstring text;
    std::vector<std::wstring> printed;  // texts given to Print and assigned to Text
    std::vector<LCID> locales;          // of GetIDsOfNames and Invoke
    int gets = 0, puts = 0, calls = 0;
    bool failing = false;
    std::function<void(const std::wstring&)> onReceive;

    static constexpr HRESULT kFailure = static_cast<HRESULT>(0x80040999);

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID lcid, DISPID* ids) override {
        locales.push_back(lcid);
        if (_wcsicmp(names[0], L"Text") == 0) *ids = idText;
        else if (_wcsicmp(names[0], L"Print") == 0) *ids = idPrint;
        else {
            *ids = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
        UINT*) override {
        locales.push_back(lcid);
        if (failing) {
            if (ei) {
                *ei = {};
                ei->scode = kFailure;
                ei->bstrSource = SysAllocString(L"Target");
                ei->bstrDescription = SysAllocString(L"output refused");
            }
            return DISP_E_EXCEPTION;
        }
        if (id == idText && (flags & DISPATCH_PROPERTYGET) && dp->cArgs == 0) {
            ++gets;
            if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            }
            return S_OK;
        }
        if (id == idText && (flags & DISPATCH_PROPERTYPUT) && dp->cArgs == 1) {
            ++puts;
            text = Arg(dp);
            printed.push_back(text);
            if (onReceive) onReceive(text);
            return S_OK;
        }
        if (id == idPrint && (flags & DISPATCH_METHOD) && dp->cArgs == 1) {
            ++calls;
            printed.push_back(Arg(dp));
            if (onReceive) onReceive(printed.back());
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static std::wstring Arg(DISPPARAMS* dp) {
        com::Variant v;
        VariantChangeType(v.put(), &dp->rgvarg[0], 0, VT_BSTR);
        return v.vt() == VT_BSTR ? std::wstring(v.raw().bstrVal, SysStringLen(v.raw().bstrVal)) : L"<not a string>";
    }
};

// A target that, like a script engine's class instance, answers names only through
// IDispatchEx::GetDispID (GetIDsOfNames is not implemented).
class ScriptTarget : public Target, public IDispatchEx {
public:
    static constexpr GUID kIid = {0xa6ef9860, 0xc720, 0x11d0, {0x93, 0x37, 0x00, 0xa0, 0xc9, 0x0d, 0xca, 0xa9}};
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, kIid)) {
            *out = static_cast<IDispatchEx*>(this);
            Target::AddRef();
            return S_OK;
        }
        return Target::QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Target::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Target::Release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return Target::GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return Target::GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
        UINT* argErr) override {
        return Target::Invoke(id, iid, lcid, flags, dp, result, ei, argErr);
    }
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD, DISPID* id) override {
        LPOLESTR n = name;
        return Target::GetIDsOfNames(IID_NULL, &n, 1, 0, id);
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
        IServiceProvider*) override {
        return Target::Invoke(id, IID_NULL, lcid, flags, dp, result, ei, nullptr);
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown**) override { return E_NOTIMPL; }
};

}  // namespace k10::test
