/*
 * Starts the JScript engine in-process, feeds it one script and keeps the script's global object
 * for callers. The constructor drives the engine step by step and throws at the first failing one;
 * the engine calls back into Site for names and errors. Site is reference counted and shared
 * between the engine and this object, so teardown has an order to keep.
 */
#include "jscript_host.h"
#include <activscp.h>
#include <cstdio>
#include <stdexcept>

namespace bench {

// The smallest script site: no named items, errors printed.
struct JScript::Site : IActiveScriptSite {
    virtual ~Site() = default;
    // Starts at 1 for the reference that JScript holds in site_ and gives up in its destructor.
    LONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = --refs;
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    // The constructor registers no names with the engine, so there is none to resolve here.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR, DWORD, IUnknown**, ITypeInfo**) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* e) override {
        // Zeroed so that the three SysFreeString calls below get null, which they accept, when no
        // exception info was filled in.
        EXCEPINFO ei{};
        if (e && SUCCEEDED(e->GetExceptionInfo(&ei)) && ei.bstrDescription)
            std::fprintf(stderr, "jscript: %ls\n", ei.bstrDescription);
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }
};

namespace {
// IActiveScriptParse of this architecture (the import library lacks the 64-bit one).
#if defined(_WIN64)
constexpr GUID kIidParse = {0xc7ef7658, 0xe1ee, 0x480e, {0x97, 0xea, 0xd5, 0x2c, 0xb4, 0xd7, 0x6d, 0x17}};
#else
constexpr GUID kIidParse = {0xbb1a2ae2, 0xa4f9, 0x11cf, {0x8f, 0x20, 0x00, 0x80, 0x5f, 0x2c, 0xd0, 0x64}};
#endif

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw std::runtime_error(std::string("jscript: ") + what + " failed");
}
}  // namespace

// The order matters: the engine needs its site and InitNew before it can take script text.
JScript::JScript(const std::wstring& code) : site_(new Site) {
    CLSID clsid;
    Check(CLSIDFromProgID(L"JScript", &clsid), "CLSIDFromProgID");
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, engine_.putVoid()), "CoCreateInstance");
    auto script = engine_.query<IActiveScript>(IID_IActiveScript);
    auto parse = engine_.query<IActiveScriptParse>(kIidParse);
    if (!script || !parse) throw std::runtime_error("jscript: no IActiveScript");
    Check(script->SetScriptSite(site_), "SetScriptSite");
    Check(parse->InitNew(), "InitNew");
    EXCEPINFO ei{};
    Check(parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr, &ei),
        "ParseScriptText");
    // Text parsed before this point is queued; leaving the initialized state runs it, so the
    // script's top-level code executes here.
    Check(script->SetScriptState(SCRIPTSTATE_CONNECTED), "SetScriptState");
    // A null item name asks for the global object, where the script's functions are found.
    Check(script->GetScriptDispatch(nullptr, global_.put()), "GetScriptDispatch");
}

// The script's global object goes first, then Close makes the engine drop its reference to the
// site. The site's own reference is released last, so the site outlives any callback during
// shutdown.
JScript::~JScript() {
    global_.reset();
    if (auto script = engine_.query<IActiveScript>(IID_IActiveScript)) script->Close();
    engine_.reset();
    site_->Release();
}

}  // namespace bench
