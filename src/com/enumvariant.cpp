#include "com/enumvariant.h"
#include <new>
#include "com/unknown.h"

namespace k10::com {

namespace {

class Enumerator : public Unknown<IEnumVARIANT> {
public:
    Enumerator(std::shared_ptr<const std::vector<Variant>> items, size_t pos) : items_(std::move(items)), pos_(pos) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        if (!out) return E_POINTER;
        ULONG n = 0;
        try {
            for (; n < count && pos_ < items_->size(); ++n, ++pos_) {
                Variant copy((*items_)[pos_]);
                copy.detachTo(&out[n]);
            }
        } catch (...) {
            for (ULONG k = 0; k < n; ++k) VariantClear(&out[k]);
            if (fetched) *fetched = 0;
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
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) Enumerator(items_, pos_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<Variant>> items_;
    size_t pos_;
};

}  // namespace

Ptr<IEnumVARIANT> NewEnumerator(std::vector<Variant> items) {
    return Ptr<IEnumVARIANT>::adopt(new Enumerator(std::make_shared<const std::vector<Variant>>(std::move(items)), 0));
}

}  // namespace k10::com
