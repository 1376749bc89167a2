// The document handler's listener on its content's events. It holds no reference at all, only a
// plain pointer back to its handler: the content keeps the listener alive while it listens, the
// handler keeps the content alive, and nothing keeps the handler alive.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>
#include "com/ptr.h"

namespace k10::data {

class DocHand;
class QelVariant;

class ContentSink : public IDispatch {
public:
    // Starts listening to content on behalf of owner.
    static com::Ptr<ContentSink> Listen(DocHand& owner, QelVariant& content);
    // Stops listening to content (the one Listen was given); the handler is not called any more.
    void Stop(QelVariant& content);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    explicit ContentSink(DocHand& owner) : owner_(&owner) {}
    virtual ~ContentSink() = default;

    LONG refs_ = 1;
    DocHand* owner_;
    DWORD cookie_ = 0;
};

}  // namespace k10::data
