/*
 * Gives scripts a late-bound object with a clock and a factory for library objects. A script's
 * call first turns a member name into an id in GetIDsOfNames, then passes that id to Invoke, which
 * reads the clock or hands the class name to CreateLibraryObject. That function is also callable
 * directly from C++ and reports failure by throwing, which Invoke turns into an HRESULT.
 */
#include "host_object.h"
#include <cwchar>
#include <stdexcept>
#include "clock.h"
#include "com/unknown.h"
#include "com/entry.h"
#include "frame/guids.h"

namespace bench {

namespace {

enum : DISPID { idSeconds = 1, idCreate = 2 };

// IUnknown from the library's helper base; IDispatch answered here.
class Host final : public k10::com::Unknown<IDispatch> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names match without regard to case. An unknown name gets DISPID_UNKNOWN and fails the call
    // as a whole, yet the remaining names are still looked up.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < n; ++i) {
            ids[i] = !_wcsicmp(names[i], L"Seconds")  ? DISPID{idSeconds}
                     : !_wcsicmp(names[i], L"Create") ? DISPID{idCreate}
                                                      : DISPID_UNKNOWN;
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
        UINT*) override {
        if (id == idSeconds) {
            if (result) {
                result->vt = VT_R8;
                result->dblVal = Seconds();
            }
            return S_OK;
        }
        if (id != idCreate) return DISP_E_MEMBERNOTFOUND;
        if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        VARIANT name;
        VariantInit(&name);
        // Converts into a local copy, so the caller's argument stays untouched and VariantClear
        // below frees just the copy.
        if (FAILED(VariantChangeType(&name, &params->rgvarg[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        HRESULT hr = S_OK;
        try {
            k10::com::Ptr<IDispatch> obj = CreateLibraryObject(name.bstrVal);
            if (result) {
                result->vt = VT_DISPATCH;
                // detach hands the reference to the caller; with no result pointer, obj releases
                // the new object at the end of the block.
                result->pdispVal = obj.detach();
            }
        } catch (const std::exception&) {
            // A COM caller cannot catch a C++ exception, so it must not leave Invoke.
            hr = DISP_E_EXCEPTION;
        }
        VariantClear(&name);
        return hr;
    }
};

}  // namespace

k10::com::Ptr<IDispatch> NewHostObject() { return k10::com::Ptr<IDispatch>::adopt(new Host); }

k10::com::Ptr<IDispatch> CreateLibraryObject(const wchar_t* className) {
    using namespace k10::frame::guids;
    const struct {
        const wchar_t* name;
        const GUID& clsid;
    } classes[] = {{L"Global", kClsidGlobal}, {L"Expression", kClsidExpression}, {L"Messages", kClsidMessages},
        {L"List", kClsidList}};
    for (const auto& c : classes) {
        // _wcsicmp returns 0 for equal names, so nonzero skips to the next class.
        if (_wcsicmp(c.name, className)) continue;
        k10::com::Ptr<IClassFactory> f;
        k10::com::Ptr<IDispatch> d;
        if (SUCCEEDED(k10::com::GetClassObject(c.clsid, IID_IClassFactory, f.putVoid())) &&
            SUCCEEDED(f->CreateInstance(nullptr, IID_IDispatch, d.putVoid())))
            return d;
        // The name matched but creation failed; this ends in the same throw as an unknown name.
        break;
    }
    throw std::runtime_error("cannot create a library object");
}

}  // namespace bench
