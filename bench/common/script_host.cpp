/*
 * Runs a script in a chosen Windows script engine and lets C++ call its functions. The constructor
 * creates the engine, attaches Site, registers the host's names, then parses and starts the code.
 * While the script runs, the engine asks Site for the object behind a name and reports errors to
 * it. Site keeps the last error text, which lastError and SetQuiet reach through site_. Call goes
 * through the global object fetched at the end of construction.
 */
#include "script_host.h"
#include <activscp.h>
#include <cstdio>
#include <stdexcept>
#include "com/latebound.h"

namespace bench {

// The script site: the host's named objects, errors printed.
struct ScriptEngine::Site : IActiveScriptSite {
    // Copies the names but just the raw object pointers, so the caller must keep the objects alive
    // while the engine may still ask for them.
    explicit Site(const std::vector<NamedItem>& named) : items(named) {}
    virtual ~Site() = default;
    LONG refs = 1;
    std::vector<NamedItem> items;
    std::wstring lastError;
    bool quiet = false;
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
    // Both outputs are cleared first, so a caller sees null for whatever the mask did not ask for
    // or the item cannot supply. Names match without regard to case.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unk, ITypeInfo** info) override {
        if (unk) *unk = nullptr;
        if (info) *info = nullptr;
        for (const NamedItem& item : items) {
            if (_wcsicmp(item.name.c_str(), name) != 0) continue;
            if ((mask & SCRIPTINFO_IUNKNOWN) && unk) {
                *unk = item.object;
                // The engine releases what it receives, and the item's pointer is borrowed, so the
                // engine needs a reference of its own.
                item.object->AddRef();
            }
            if ((mask & SCRIPTINFO_ITYPEINFO) && info) {
                UINT n = 0;
                // An object reporting zero type infos, as the benchmark's host object does, leaves
                // info null and the lookup still succeeds.
                if (SUCCEEDED(item.object->GetTypeInfoCount(&n)) && n) item.object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info);
            }
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* e) override {
        // Stays zeroed if the engine gives no details, which keeps the frees below valid.
        EXCEPINFO ei{};
        DWORD context = 0;
        ULONG line = 0;
        LONG column = 0;
        if (e) e->GetSourcePosition(&context, &line, &column);
        if (e && SUCCEEDED(e->GetExceptionInfo(&ei)) && ei.bstrDescription) {
            lastError = ei.bstrDescription;
            if (!quiet) std::fprintf(stderr, "script error, line %lu: %ls\n", line + 1, ei.bstrDescription);
        }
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

// Puts language, step and code into one message, such as "VBScript: InitNew failed (0x80004005)";
// snprintf cuts longer text to fit the buffer.
void Check(HRESULT hr, const wchar_t* language, const char* what) {
    if (FAILED(hr)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%ls: %s failed (0x%08lx)", language, what, static_cast<unsigned long>(hr));
        throw std::runtime_error(buf);
    }
}
}  // namespace

ScriptEngine::ScriptEngine(const wchar_t* language, const std::wstring& code, const std::vector<NamedItem>& items)
    : site_(new Site(items)) {
    CLSID clsid;
    Check(CLSIDFromProgID(language, &clsid), language, "CLSIDFromProgID");
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, engine_.putVoid()), language, "CoCreateInstance");
    auto script = engine_.query<IActiveScript>(IID_IActiveScript);
    auto parse = engine_.query<IActiveScriptParse>(kIidParse);
    if (!script || !parse) throw std::runtime_error("script engine without IActiveScript");
    Check(script->SetScriptSite(site_), language, "SetScriptSite");
    Check(parse->InitNew(), language, "InitNew");
    // Names must be known before the code runs, or its references to host objects would not
    // resolve. Visible items can be used as plain globals in the script.
    for (const NamedItem& item : items)
        Check(script->AddNamedItem(item.name.c_str(), SCRIPTITEM_ISVISIBLE), language, "AddNamedItem");
    EXCEPINFO ei{};
    Check(parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr, &ei), language,
        "ParseScriptText");
    // Runs the top-level code queued by ParseScriptText, so host objects may be called from here
    // on.
    Check(script->SetScriptState(SCRIPTSTATE_CONNECTED), language, "SetScriptState");
    Check(script->GetScriptDispatch(nullptr, global_.put()), language, "GetScriptDispatch");
}

// Same order as a COM shutdown needs: drop the script's objects, close the engine so it lets go of
// the site, release the engine, and give up our site reference last.
ScriptEngine::~ScriptEngine() {
    global_.reset();
    if (auto script = engine_.query<IActiveScript>(IID_IActiveScript)) script->Close();
    engine_.reset();
    site_->Release();
}

const std::wstring& ScriptEngine::lastError() const { return site_->lastError; }

void ScriptEngine::SetQuiet(bool quiet) {
    site_->quiet = quiet;
    // Turning quiet off keeps the text, so an error from a quiet call can still be read
    // afterwards.
    if (quiet) site_->lastError.clear();
}

// The raw VARIANTs are shallow copies; args still owns their strings and objects and, being a
// by-value parameter, keeps them alive until the call has returned.
k10::com::Variant ScriptEngine::Call(const wchar_t* function, std::vector<k10::com::Variant> args) const {
    std::vector<VARIANT> raw;
    raw.reserve(args.size());
    for (auto& a : args) raw.push_back(a.raw());
    return k10::com::InvokeByName(global_.get(), function, DISPATCH_METHOD, raw);
}

}  // namespace bench
