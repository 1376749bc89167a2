// IUnknown for the small helper objects that are not automation objects (class objects,
// enumerators): one interface, reference counting, and (Counted) a place in the server's object
// count. Class objects are not counted: only LockServer keeps the module loaded for them.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include "com/server.h"

namespace k10::com {

template <class I, bool Counted = true>
class Unknown : public I {
public:
    Unknown() {
        if constexpr (Counted) ObjectCreated();
    }
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;
    virtual ~Unknown() {
        if constexpr (Counted) ObjectDestroyed();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(I))) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = --refs_;
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

private:
    LONG refs_ = 1;
};

}  // namespace k10::com
