// The connection point of an event class. Its reference count is its owner's, so that the
// owner and its connection point never keep each other alive.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <span>
#include <vector>
#include "com/ptr.h"

namespace k10::com {

class Object;

class ConnectionPoint : public IConnectionPoint {
public:
    ConnectionPoint(Object& owner, const GUID& iid) : owner_(owner), iid_(iid) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* out) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;

    bool empty() const { return sinks_.empty(); }
    // Calls every sink connected when the raise starts; a sink that fails is skipped.
    void Fire(DISPID id, std::span<VARIANT> args);
    // Drops every sink (the owner goes away).
    void Clear() { sinks_.clear(); }

private:
    struct Sink {
        DWORD cookie;
        Ptr<IDispatch> disp;
    };
    Object& owner_;
    GUID iid_;
    std::vector<Sink> sinks_;
    DWORD next_ = 1;
};

}  // namespace k10::com
