// Owning SAFEARRAY.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <utility>

namespace k10::com {

class SafeArray {
public:
    SafeArray() = default;
    explicit SafeArray(SAFEARRAY* sa) : sa_(sa) {}  // takes ownership
    SafeArray(SafeArray&& o) noexcept : sa_(std::exchange(o.sa_, nullptr)) {}
    SafeArray& operator=(SafeArray&& o) noexcept { std::swap(sa_, o.sa_); return *this; }
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    ~SafeArray() { if (sa_) SafeArrayDestroy(sa_); }

    // A one-dimensional array of vt with bounds lower..upper (upper < lower: no elements).
    static SafeArray vector(VARTYPE vt, LONG lower, LONG upper);

    SAFEARRAY* get() const { return sa_; }
    SAFEARRAY* release() { return std::exchange(sa_, nullptr); }
    explicit operator bool() const { return sa_ != nullptr; }

private:
    SAFEARRAY* sa_ = nullptr;
};

// Element access for the scope of the object (SafeArrayAccessData / UnaccessData).
template <class T>
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* sa) : sa_(sa) {
        if (sa_ && FAILED(SafeArrayAccessData(sa_, reinterpret_cast<void**>(&data_)))) sa_ = nullptr, data_ = nullptr;
    }
    ~ArrayData() { if (sa_) SafeArrayUnaccessData(sa_); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    T* data() const { return data_; }
    T& operator[](size_t i) const { return data_[i]; }

private:
    SAFEARRAY* sa_;
    T* data_ = nullptr;
};

}  // namespace k10::com
