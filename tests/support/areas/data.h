// Client side of the buffer tests: an event sink for QelVariant that logs every event under
// the buffer's name into a shared log and runs optional handlers, and small helpers.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/safearray.h"
#include "com/variant.h"
#include "frame/guids.h"
#include "support/client_dispatch.h"
#include "support/dispatch.h"
#include "support/events.h"

namespace k10::test {

using Log = std::vector<std::wstring>;

// Receives BeforeROChange (1), Change (2) and ROChanged (3).
class BufferSink : public ClientDispatch {
public:
    BufferSink(std::wstring name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
    std::function<void()> onChange;
    std::function<bool(bool)> onBefore;  // returns Cancel
    HRESULT failWith = S_OK;             // what every event answers

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO* ei, UINT*) override {
        if (id == 1) {
            if (dp->cArgs != 2 || dp->rgvarg[1].vt != VT_BOOL || dp->rgvarg[0].vt != (VT_BYREF | VT_BOOL))
                return DISP_E_BADVARTYPE;
            const bool v = dp->rgvarg[1].boolVal != VARIANT_FALSE;
            log_->push_back(name_ + L":Before(" + (v ? L"T" : L"F") + (*dp->rgvarg[0].pboolVal ? L",T)" : L",F)"));
            if (onBefore && onBefore(v)) *dp->rgvarg[0].pboolVal = VARIANT_TRUE;
        } else if (id == 2) {
            if (dp->cArgs != 0) return DISP_E_BADPARAMCOUNT;
            log_->push_back(name_ + L":Change");
            if (onChange) onChange();
        } else if (id == 3) {
            if (dp->cArgs != 1 || dp->rgvarg[0].vt != VT_BOOL) return DISP_E_BADVARTYPE;
            log_->push_back(name_ + L":ROChanged(" + (dp->rgvarg[0].boolVal ? L"T)" : L"F)"));
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (failWith != S_OK && ei) {
            *ei = {};
            ei->scode = failWith;
            ei->bstrDescription = SysAllocString(L"handler failed");
            return DISP_E_EXCEPTION;
        }
        return S_OK;
    }

private:
    std::wstring name_;
    std::shared_ptr<Log> log_;
};

// A buffer with a sink connected for its lifetime (the buffer may live on beyond the watcher).
struct Watched {
    Ptr<IDispatch> obj;
    Ptr<BufferSink> sink;
    std::unique_ptr<Connection> conn;

    Watched(Ptr<IDispatch> o, const std::wstring& name, std::shared_ptr<Log> log)
        : obj(std::move(o)),
          sink(Ptr<BufferSink>::adopt(new BufferSink(name, std::move(log)))),
          conn(std::make_unique<Connection>(obj.get(), frame::guids::kEventsQelVariant, sink.get())) {}
    IDispatch* operator->() const { return obj.get(); }
    IDispatch* get() const { return obj.get(); }
};

inline Ptr<IDispatch> NewBuffer(const std::wstring& text = L"") {
    Ptr<IDispatch> b = Create(L"QelVariant");
    if (!text.empty()) Put(b.get(), L"DataString", Variant(std::wstring_view(text)));
    return b;
}

// An array of bytes lb.. (VT_UI1) or of another element type.
inline Variant ByteArrayOf(const std::vector<uint8_t>& bytes, LONG lb = 1) {
    if (bytes.empty()) return com::UnallocatedArray(VT_UI1);
    com::SafeArray sa = com::NewVector(VT_UI1, lb, static_cast<long long>(bytes.size()));
    {
        com::ArrayData d(sa.get());
        for (size_t i = 0; i < bytes.size(); ++i) d.base()[i] = bytes[i];
    }
    return com::ToVariant(std::move(sa), VT_UI1);
}

inline Variant VariantArrayOf(const std::vector<Variant>& items, LONG lb = 0) {
    com::SafeArray sa = com::NewVector(VT_VARIANT, lb, static_cast<long long>(items.size()));
    {
        com::ArrayData d(sa.get());
        for (size_t i = 0; i < items.size(); ++i) VariantCopy(&d.as<VARIANT>()[i], const_cast<VARIANT*>(items[i].ptr()));
    }
    return com::ToVariant(std::move(sa), VT_VARIANT);
}

// The bytes and lower bound of a byte array result; lb 0 and no bytes for the unallocated array.
struct ArrayShape {
    bool allocated = false;
    LONG lb = 0;
    std::vector<uint8_t> bytes;
};
inline ArrayShape ShapeOf(const Variant& v) {
    ArrayShape s;
    SAFEARRAY* sa = com::ArrayOf(v.raw());
    auto b = com::BoundsOf(sa);
    if (!b) return s;
    s.allocated = true;
    s.lb = b->lb;
    com::ArrayData d(sa);
    s.bytes.assign(d.base(), d.base() + b->count());
    return s;
}

inline std::vector<uint8_t> BytesOf(IDispatch* b) { return ShapeOf(Call(b, L"DataBytes")).bytes; }

}  // namespace k10::test
