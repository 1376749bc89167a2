// SAFEARRAY plumbing: the owning array, the data access scope, the array of a Variant, bounds,
// element count, the fixed-size test, new and unallocated arrays.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <new>
#include <optional>
#include <utility>
#include "com/variant.h"

namespace k10::com {

// Owning SAFEARRAY.
class SafeArray {
public:
    SafeArray() = default;
    explicit SafeArray(SAFEARRAY* sa) : sa_(sa) {}  // takes ownership
    SafeArray(SafeArray&& o) noexcept : sa_(std::exchange(o.sa_, nullptr)) {}
    SafeArray& operator=(SafeArray&& o) noexcept {
        std::swap(sa_, o.sa_);
        return *this;
    }
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    ~SafeArray() {
        if (sa_) SafeArrayDestroy(sa_);
    }

    SAFEARRAY* get() const { return sa_; }
    SAFEARRAY* operator->() const { return sa_; }
    SAFEARRAY* release() { return std::exchange(sa_, nullptr); }
    explicit operator bool() const { return sa_ != nullptr; }

private:
    SAFEARRAY* sa_ = nullptr;
};

// The array's data locked for the scope of the object (SafeArrayAccessData / UnaccessData).
// Failing to lock raises runtime error 10; the nothrow form leaves data() null instead.
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* sa);
    ArrayData(SAFEARRAY* sa, std::nothrow_t) : sa_(sa) {
        if (!sa_ || FAILED(SafeArrayAccessData(sa_, &data_))) sa_ = nullptr, data_ = nullptr;
    }
    ~ArrayData() {
        if (sa_) SafeArrayUnaccessData(sa_);
    }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    void* data() const { return data_; }
    BYTE* base() const { return static_cast<BYTE*>(data_); }
    template <class T>
    T* as() const {
        return static_cast<T*>(data_);
    }

private:
    SAFEARRAY* sa_;
    void* data_ = nullptr;
};

// The array of an array Variant, read through references (nullptr: unallocated or no array).
SAFEARRAY* ArrayOf(const VARIANT& v);
// The element type of an array Variant.
VARTYPE ElementType(const VARIANT& v);

struct Bounds {
    LONG lb, ub;
    // Number of elements (0 when ub < lb); 64-bit so that no sum overflows.
    long long count() const { return ub < lb ? 0 : static_cast<long long>(ub) - lb + 1; }
};
// Bounds of dimension dim (1-based), or nullopt for an unallocated array or a bad dimension.
std::optional<Bounds> BoundsOf(SAFEARRAY* sa, UINT dim = 1);
// Whether the array has no elements in its first dimension (or is unallocated).
bool IsEmptyArray(const VARIANT& v);
// Number of elements over all dimensions (0 when unallocated).
long long ElementCount(const SAFEARRAY* sa);

// Declared with a fixed size (fixed, static, embedded or on the stack): the runtime's resize
// refuses it.
bool IsFixedSize(const SAFEARRAY* sa);
// The runtime's resize accepts it now: neither fixed in size nor locked.
bool IsResizable(const SAFEARRAY* sa);

// The unallocated array of an element type.
Variant UnallocatedArray(VARTYPE elem);
// A new one-dimensional array lb..lb+n-1 (n = 0: no elements); a negative n or bounds outside
// 32 bits raise runtime error 6.
SafeArray NewVector(VARTYPE elem, LONG lb, long long n);
// Hands an owned array to a Variant.
Variant ToVariant(SafeArray sa, VARTYPE elem);

}  // namespace k10::com
