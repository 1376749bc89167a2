/*
 * Implements a small IDispatch object whose answers to name lookups and calls follow from the kind
 * it was built with. The object is born holding one reference, which the factory at the end passes
 * on to its caller, and the last Release deletes it.
 */
#include "robust/foreign.h"
#include <atomic>

namespace k10::robust {

namespace {

class ForeignObject final : public IDispatch {
public:
    explicit ForeignObject(Foreign kind) : kind_(kind) {}

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return ++refs_; }
    ULONG __stdcall Release() override {
        // The new count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT __stdcall GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        // A willing object gives all names the same id, 1, which works because Invoke ignores the
        // id it is called with.
        for (UINT i = 0; i < count; ++i) ids[i] = kind_ == Foreign::willing ? 1 : DISPID_UNKNOWN;
        return kind_ == Foreign::willing ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT __stdcall Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (kind_ == Foreign::mute) return DISP_E_MEMBERNOTFOUND;
        if (result) {
            VariantInit(result);
            result->vt = VT_BSTR;
            // The string belongs to the caller, who frees it by clearing the result.
            result->bstrVal = SysAllocString(L"");
        }
        return S_OK;
    }

private:
    Foreign kind_;
    // Starts at 1 for the creator, so NewForeign adopts the pointer.
    std::atomic<ULONG> refs_{1};
};

}  // namespace

com::Ptr<IDispatch> NewForeign(Foreign kind) { return com::Ptr<IDispatch>::adopt(new ForeignObject(kind)); }

}  // namespace k10::robust
