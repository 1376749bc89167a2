/*
 * Carries the events of a QelVariant to the DocHand that owns it. Listen connects a new sink to
 * the content's connection point and keeps the cookie; from then on Invoke turns a change into
 * OnContentChange and lets VetoesReadOnly refuse a read-only switch. Stop, given the same content,
 * cuts the way back to the handler and then the connection.
 */
#include "data/dochand_sink.h"
#include <ocidl.h>
#include "data/dochand.h"
#include "data/qelvariant.h"
#include "frame/guids.h"

namespace k10::data {

namespace {
com::Ptr<IConnectionPoint> PointOf(QelVariant& content) {
    com::Ptr<IConnectionPoint> point;
    content.FindConnectionPoint(frame::guids::kEventsQelVariant, point.put());
    return point;
}
}  // namespace

com::Ptr<ContentSink> ContentSink::Listen(DocHand& owner, QelVariant& content) {
    // adopt takes over the count of 1 the sink starts with; a further AddRef would leak it.
    auto sink = com::Ptr<ContentSink>::adopt(new ContentSink(owner));
    com::Ptr<IConnectionPoint> point = PointOf(content);
    if (!point || FAILED(point->Advise(static_cast<IDispatch*>(sink.get()), &sink->cookie_)))
        frame::RaiseError(frame::qelErrUnexpected, DocHand::Class());
    return sink;
}

void ContentSink::Stop(QelVariant& content) {
    // Cleared before Unadvise, so an event that still arrives finds no handler and Invoke just
    // returns S_OK.
    owner_ = nullptr;
    if (!cookie_) return;
    if (com::Ptr<IConnectionPoint> point = PointOf(content)) point->Unadvise(cookie_);
    cookie_ = 0;
}

HRESULT ContentSink::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, frame::guids::kEventsQelVariant)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG ContentSink::Release() {
    const LONG n = --refs_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

HRESULT ContentSink::GetTypeInfoCount(UINT* n) {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
}

HRESULT ContentSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    if (!owner_ || !params) return S_OK;
    try {
        if (id == QelVariant::kChange) {
            owner_->OnContentChange();
        } else if (id == QelVariant::kBeforeROChange && params->cArgs == 2 && params->rgvarg[1].vt == VT_BOOL &&
                   params->rgvarg[0].vt == (VT_BYREF | VT_BOOL)) {
            // Automation passes arguments last first: rgvarg[1] is the new value, rgvarg[0] the
            // by-reference answer. The answer is only ever set to True, so a veto by another
            // listener is not undone.
            if (owner_->VetoesReadOnly(params->rgvarg[1].boolVal != VARIANT_FALSE)) *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        }
    } catch (...) {
        return E_FAIL;  // what the handler's own listeners raised is theirs; the content goes on
    }
    return S_OK;
}

}  // namespace k10::data
