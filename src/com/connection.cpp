/*
 * Keeps the list of connected event sinks and calls them when an event is raised. Advise files a
 * sink under a cookie, and Unadvise removes it by that cookie. EnumConnections and Fire work on
 * copies of the list that hold their own references, so sinks can come and go meanwhile.
 */
#include "com/connection.h"
#include <olectl.h>
#include <algorithm>
#include <new>
#include "com/enumsnapshot.h"
#include "com/object.h"

namespace k10::com {

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // IUnknown answers the connection point itself, not the owner: the two share a reference count
    // but have separate identities.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return owner_.AddRef(); }
ULONG ConnectionPoint::Release() { return owner_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
    if (!out) return E_POINTER;
    *out = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IConnectionPointContainer*>(&owner_);
    owner_.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    Ptr<IDispatch> d;
    // A sink may not know the event interface by its IID, so plain IDispatch is accepted as well;
    // events go through Invoke either way.
    if (FAILED(sink->QueryInterface(iid_, d.putVoid())) && FAILED(sink->QueryInterface(IID_IDispatch, d.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    // Cookies start at 1, so the 0 set above means no connection. They count on after a removal:
    // with 1 and 2 given out and 1 removed, the next is 3.
    sinks_.push_back({next_, std::move(d)});
    *cookie = next_++;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    sinks_.erase(it);
    return S_OK;
}

namespace {

struct Connection {
    Ptr<IUnknown> sink;
    DWORD cookie;
};

struct ConnectionTraits {
    static constexpr bool kFetchedForMany = true;
    static void copy(const Connection& c, CONNECTDATA& out) {
        out.pUnk = c.sink.get();
        out.pUnk->AddRef();
        out.dwCookie = c.cookie;
    }
    static void clear(CONNECTDATA& out) {
        out.pUnk->Release();
        out.pUnk = nullptr;
    }
};

using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, CONNECTDATA, Connection, ConnectionTraits>;

}  // namespace

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        K10_ALLOCATION_POINT();
        std::vector<Connection> items;
        for (const Sink& s : sinks_) items.push_back({s.disp.query<IUnknown>(), s.cookie});
        *out = ConnectionEnumerator::Make(std::move(items)).detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void ConnectionPoint::Fire(DISPID id, std::span<VARIANT> args) {
    if (sinks_.empty()) return;
    // A sink that disconnects itself during its event stays alive until the loop ends. One removed
    // by an earlier sink is still called this time.
    std::vector<Ptr<IDispatch>> targets;
    for (auto& s : sinks_) targets.push_back(s.disp);
    // Arguments (1, 2, 3) travel as (3, 2, 1). Their strings and objects still belong to the
    // caller, so they are not cleared here.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // shallow: DISPPARAMS order
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    for (auto& t : targets) {
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO ei{};
        UINT argErr = 0;
        t->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, &ei, &argErr);
        // The result and the exception strings belong to this side after the call; fields the sink
        // left alone are still empty or null, which these calls accept.
        VariantClear(&result);
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
    }
}

}  // namespace k10::com
