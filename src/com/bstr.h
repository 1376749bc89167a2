// Owning BSTR.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <string_view>
#include <new>
#include <utility>
#include "com/faults.h"

namespace k10::com {

// Holds one BSTR and frees it on destruction. Null is the empty state and reads as zero length;
// copies are new allocations, while moves, adopt() and detach() pass the same string on.
class Bstr {
public:
    Bstr() = default;
    Bstr(std::wstring_view s) : b_(K10_FALLIBLE(nullptr, SysAllocStringLen(s.data(), static_cast<UINT>(s.size())))) {
        if (!b_ && !s.empty()) throw std::bad_alloc();
    }
    Bstr(const wchar_t* s) : Bstr(std::wstring_view(s ? s : L"")) {}
    // Copied by byte count, so embedded nulls and an odd last byte survive; null stays null
    // instead of becoming an allocated empty string.
    Bstr(const Bstr& o)
        : b_(o.b_ ? K10_FALLIBLE(nullptr, SysAllocStringByteLen(reinterpret_cast<const char*>(o.b_), SysStringByteLen(o.b_)))
                  : nullptr) {
        if (o.b_ && !b_) throw std::bad_alloc();
    }
    Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr& operator=(Bstr o) noexcept {
        std::swap(b_, o.b_);
        return *this;
    }

    static Bstr adopt(BSTR b) {
        Bstr r;
        r.b_ = b;
        return r;
    }

    BSTR get() const { return b_; }
    BSTR detach() { return std::exchange(b_, nullptr); }
    // The held string is freed first, because a callee writing through the pointer would overwrite
    // it without freeing it.
    BSTR* put() {
        SysFreeString(std::exchange(b_, nullptr));
        return &b_;
    }
    UINT size() const { return SysStringLen(b_); }
    std::wstring_view view() const { return b_ ? std::wstring_view(b_, SysStringLen(b_)) : std::wstring_view(); }
    std::wstring str() const { return std::wstring(view()); }

private:
    BSTR b_ = nullptr;
};

}  // namespace k10::com
