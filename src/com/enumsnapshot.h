// The IEnumXxx enumerators over a snapshot of items taken when the enumerator is made: Next,
// Skip, Reset and Clone (clones share the snapshot). Traits::copy(item, out) hands one item to
// the caller, with a reference of its own where the item holds one; it may throw, and
// Traits::clear(out) takes back what an interrupted Next handed out.
// Traits::kFetchedForMany: Next of more than one item needs the count pointer (the connection
// enumerators' rule; IEnumVARIANT lets it be null).
#pragma once
#include <windows.h>
#include <memory>
#include <new>
#include <vector>
#include "com/faults.h"
#include "com/ptr.h"
#include "com/unknown.h"

namespace k10::com {

template <class I, class Out, class Item, class Traits>
class SnapshotEnumerator : public Unknown<I> {
public:
    using Items = std::shared_ptr<const std::vector<Item>>;
    SnapshotEnumerator(Items items, size_t pos) : items_(std::move(items)), pos_(pos) {}

    static Ptr<I> Make(std::vector<Item> items) {
        return Ptr<I>::adopt(new SnapshotEnumerator(std::make_shared<const std::vector<Item>>(std::move(items)), 0));
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Out* out, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!out) return E_POINTER;
        if (Traits::kFetchedForMany && count > 1 && !fetched) return E_POINTER;
        ULONG n = 0;
        try {
            for (; n < count && pos_ < items_->size(); ++n, ++pos_) Traits::copy((*items_)[pos_], out[n]);
        } catch (...) {
            for (ULONG k = 0; k < n; ++k) Traits::clear(out[k]);
            pos_ -= n;  // nothing was handed out: the next call gets these items
            return E_OUTOFMEMORY;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        size_t left = items_->size() - pos_;
        if (count > left) {
            pos_ = items_->size();
            return S_FALSE;
        }
        pos_ += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(I** out) override {
        if (!out) return E_POINTER;
        *out = K10_FALLIBLE(nullptr, new (std::nothrow) SnapshotEnumerator(items_, pos_));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    Items items_;
    size_t pos_;
};

}  // namespace k10::com
