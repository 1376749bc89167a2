#include "com/object.h"
#include <olectl.h>
#include <climits>
#include <new>
#include "com/connection.h"
#include "com/enumsnapshot.h"
#include "com/server.h"

namespace k10::com {

namespace {
// Private interface id: answers the Object behind an automation reference.
constexpr GUID kIidOurObject = {0x6f1c2a3e, 0x9b4d, 0x4e27, {0x8a, 0x51, 0x3c, 0x0e, 0x7d, 0x21, 0x90, 0xb4}};
}  // namespace

// The connection point comes before ObjectCreated: if making it throws, the destructor never runs,
// so an earlier ObjectCreated would have no matching ObjectDestroyed.
Object::Object(const ClassInfo& ci) : ci_(ci) {
    if (ci.hasEvents()) cp_ = std::make_unique<ConnectionPoint>(*this, ci.eventIid);
    ObjectCreated();
}

Object::~Object() {
    if (cp_) cp_->Clear();
    ObjectDestroyed();
}

HRESULT Object::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) *out = static_cast<IDispatch*>(this);
    else if (IsEqualIID(iid, ci_.iid)) *out = &dual_;
    else if (IsEqualIID(iid, IID_ISupportErrorInfo)) *out = static_cast<ISupportErrorInfo*>(this);
    else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        *out = static_cast<IProvideClassInfo2*>(this);
    else if (cp_ && IsEqualIID(iid, IID_IConnectionPointContainer)) *out = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, kIidOurObject)) *out = this;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// The count is a plain LONG, not an interlocked one, so references must be taken and dropped on
// the object's own thread.
ULONG Object::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG Object::Release() {
    // n is a local copy because refs_ no longer exists after the delete below.
    LONG n = --refs_;
    if (n == 0) {
        // References taken and dropped during teardown must not delete the object twice.
        refs_ = LONG_MAX / 2;
        delete this;
    }
    return static_cast<ULONG>(n);
}

HRESULT Object::GetTypeInfoCount(UINT* n) {
    if (!n) return E_POINTER;
    // Answers 1 only when the type information can really be fetched; ti just holds the probe's
    // reference until return.
    ITypeLib* tl = EmbeddedTypeLib();
    Ptr<ITypeInfo> ti;
    *n = (tl && SUCCEEDED(tl->GetTypeInfoOfGuid(ci_.iid, ti.put()))) ? 1 : 0;
    return S_OK;
}

HRESULT Object::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeLib* tl = EmbeddedTypeLib();
    if (!tl) return TYPE_E_ELEMENTNOTFOUND;
    return tl->GetTypeInfoOfGuid(ci_.iid, out);
}

HRESULT Object::InterfaceSupportsErrorInfo(REFIID iid) {
    return (IsEqualIID(iid, ci_.iid) || IsEqualIID(iid, IID_IDispatch)) ? S_OK : S_FALSE;
}

HRESULT Object::GetClassInfo(ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ITypeLib* tl = EmbeddedTypeLib();
    if (!tl) return TYPE_E_ELEMENTNOTFOUND;
    // Looks up the class by its CLSID, whereas GetTypeInfo looks up its dispinterface by ci_.iid.
    return tl->GetTypeInfoOfGuid(ci_.clsid, out);
}

HRESULT Object::GetGUID(DWORD kind, GUID* out) {
    if (!out) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *out = ci_.eventIid;
    return cp_ ? S_OK : E_FAIL;
}

namespace {

struct PointTraits {
    static constexpr bool kFetchedForMany = true;
    static void copy(const Ptr<IConnectionPoint>& p, IConnectionPoint*& out) {
        out = p.get();
        out->AddRef();
    }
    static void clear(IConnectionPoint*& out) {
        out->Release();
        out = nullptr;
    }
};

using PointEnumerator = SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, Ptr<IConnectionPoint>, PointTraits>;

}  // namespace

HRESULT Object::EnumConnectionPoints(IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        K10_ALLOCATION_POINT();
        std::vector<Ptr<IConnectionPoint>> points;
        // A class without events yields an empty enumerator, not an error.
        if (cp_) points.emplace_back(cp_.get());
        *out = PointEnumerator::Make(std::move(points)).detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Object::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!cp_ || !IsEqualIID(iid, ci_.eventIid)) return CONNECT_E_NOCONNECTION;
    *out = cp_.get();
    cp_->AddRef();
    return S_OK;
}

void Object::Fire(DISPID id, std::span<VARIANT> args) {
    if (!cp_ || cp_->empty()) return;
    // A sink may drop the last outside reference while it handles the event; keep puts off the
    // destruction, and that of cp_, until the call is over.
    Ptr<IDispatch> keep(disp());
    cp_->Fire(id, args);
}

bool Object::HasSinks() const { return cp_ && !cp_->empty(); }

Object* OurObject(IUnknown* p) {
    if (!p) return nullptr;
    void* o = nullptr;
    if (FAILED(p->QueryInterface(kIidOurObject, &o)) || !o) return nullptr;
    auto* obj = static_cast<Object*>(o);
    // The result is borrowed: it stays valid only while the caller holds its own reference to p.
    obj->Release();
    return obj;
}

}  // namespace k10::com
