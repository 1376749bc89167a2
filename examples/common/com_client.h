// Helpers of the C++ examples: owned COM pointers and VARIANTs, calls through IDispatch::Invoke
// by DISPID, creating the library's classes, and an event sink advised on a connection point.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace k10example {

// An owned COM pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** put() { return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// An owned VARIANT.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    Var(double d) : Var() {
        v.vt = VT_R8;
        v.dblVal = d;
    }
    Var(long n) : Var() {
        v.vt = VT_I4;
        v.lVal = n;
    }
    explicit Var(bool b) : Var() {
        v.vt = VT_BOOL;
        v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    }
    Var(const wchar_t* s) : Var() {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(s);
    }
    Var(IDispatch* d) : Var() {
        v.vt = VT_DISPATCH;
        v.pdispVal = d;
        if (d) d->AddRef();
    }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
    ~Var() { VariantClear(&v); }
    IDispatch* object() const {
        if (v.vt != VT_DISPATCH || !v.pdispVal) throw std::runtime_error("an object was expected");
        return v.pdispVal;
    }
    // The value as text, converted as the user's locale writes it ("" when it converts to none).
    std::wstring text() const {
        VARIANT s;
        VariantInit(&s);
        std::wstring out;
        if (SUCCEEDED(VariantChangeType(&s, const_cast<VARIANT*>(&v), 0, VT_BSTR)) && s.bstrVal) out.assign(s.bstrVal, SysStringLen(s.bstrVal));
        VariantClear(&s);
        return out;
    }
};

// Calls a member through IDispatch::Invoke by its DISPID with the arguments in declaration order; a failure becomes an
// exception with the library's description.
inline void Call(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT*> args = {}, VARIANT* result = nullptr) {
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(**it);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    EXCEPINFO ei{};
    HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result, &ei, nullptr);
    std::wstring what = ei.bstrDescription ? ei.bstrDescription : L"";
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    if (FAILED(hr)) {
        char buf[300];
        std::snprintf(buf, sizeof buf, "call %ld failed: 0x%08lx %ls", static_cast<long>(id),
            static_cast<unsigned long>(hr == DISP_E_EXCEPTION ? ei.scode : hr), what.c_str());
        throw std::runtime_error(buf);
    }
}

inline Ref<IDispatch> Create(REFCLSID clsid, REFIID iid) {
    Ref<IDispatch> d;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, d.putVoid())))
        throw std::runtime_error("the library's class cannot be created: is the DLL of this program's architecture registered?");
    return d;
}

// A sink: IDispatch whose Invoke hands each event to OnEvent. It lives on the stack of main and
// counts its references only to show that the source released them all.
class Sink : public IDispatch {
public:
    explicit Sink(REFIID events) : events_(events) {}
    virtual ~Sink() = default;
    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, events_)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return ++refs_; }
    ULONG __stdcall Release() override { return --refs_; }
    HRESULT __stdcall GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT __stdcall Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        // Arguments arrive last first: argument i of the declaration is rgvarg[cArgs - 1 - i].
        std::vector<VARIANT*> args;
        for (UINT i = p->cArgs; i > 0; --i) args.push_back(&p->rgvarg[i - 1]);
        OnEvent(id, args);
        return S_OK;
    }
    ULONG refs() const { return refs_; }

protected:
    virtual void OnEvent(DISPID id, const std::vector<VARIANT*>& args) = 0;

private:
    IID events_;
    ULONG refs_ = 0;
};

// Advises a sink on an object's connection point for as long as it lives.
class Connection {
public:
    Connection(IDispatch* source, REFIID events, Sink& sink) {
        Ref<IConnectionPointContainer> cpc;
        if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid())) ||
            FAILED(cpc->FindConnectionPoint(events, point_.put())) || FAILED(point_->Advise(&sink, &cookie_)))
            throw std::runtime_error("cannot connect to the events");
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { point_->Unadvise(cookie_); }

private:
    Ref<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

// Runs an example between CoInitialize and CoUninitialize: exit status 0, or 1 with the failure
// on stderr.
template <class Body>
int RunExample(const char* name, Body body) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int rc = 0;
    try {
        body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        rc = 1;
    }
    CoUninitialize();
    return rc;
}

}  // namespace k10example
