// Class factories of the creatable classes and the class-object entry point.
#include <windows.h>
#include <climits>
#include "com/classinfo.h"
#include "com/entry.h"
#include "com/error.h"
#include "com/faults.h"
#include "com/server.h"
#include "com/unknown.h"

namespace k10::com {

namespace {

class Factory : public Unknown<IClassFactory, false> {
public:
    explicit Factory(const ClassInfo& ci) : ci_(ci) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IDispatch* obj = nullptr;
        // Exceptions must not cross the COM boundary, so each kind becomes an HRESULT here.
        try {
            obj = ci_.create();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const Error& e) {
            SetThreadError(e, IID_IClassFactory);  // the creator reads the error's source and description
            return e.number;
        } catch (...) {
            return E_UNEXPECTED;
        }
        if (!obj) return E_UNEXPECTED;
        // QueryInterface takes the caller's reference and Release then drops the one from
        // creation. If iid is not supported, out gets no object and Release gives up the new one.
        HRESULT hr = obj->QueryInterface(iid, out);
        obj->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // The com:: prefix is needed: unqualified, the name would find this method and recurse.
        com::LockServer(lock != FALSE);
        return S_OK;
    }

private:
    const ClassInfo& ci_;
};

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ClassInfo* ci : TheLibrary().classes) {
        // A class without cCreatable is skipped, so its CLSID gets the same answer as an unknown
        // one.
        if (!(ci->flags & cCreatable) || !IsEqualCLSID(clsid, ci->clsid)) continue;
        auto* f = K10_FALLIBLE(nullptr, new (std::nothrow) Factory(*ci));
        if (!f) return E_OUTOFMEMORY;
        HRESULT hr = f->QueryInterface(iid, out);
        f->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Either a live object or a server lock is enough to keep the DLL loaded.
HRESULT CanUnloadNow() { return (LiveObjects() == 0 && ServerLocks() == 0) ? S_OK : S_FALSE; }

}  // namespace k10::com
