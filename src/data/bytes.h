// Bytes in and out of automation arrays, and allocation failures as runtime error 7.
#pragma once
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>
#include "com/faults.h"
#include "com/variant.h"
#include "frame/errors.h"

namespace k10::data {

using Bytes = std::vector<uint8_t>;

// An array of bytes 1..n; the unallocated byte array for n = 0.
com::Variant ByteArray(const uint8_t* p, size_t n);
// The elements of a one-dimensional array in index order as bytes: any array of values that
// convert to bytes (runtime error 13 for one that does not, 6 for one outside 0 to 255); an
// unallocated array gives no bytes. Anything but an array is runtime error 13.
Bytes BytesOf(const VARIANT& arr);

// Whether n bytes at a and b are equal; compares words, without a library call (the platform's
// memcmp goes byte by byte).
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        __builtin_memcpy(&x, a + i, 8);
        __builtin_memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Runs f; running out of memory (or beyond the 32-bit length of a buffer) is runtime error 7.
template <class F>
decltype(auto) WithMemory(F&& f K10_FAULT_CALLER) {
    try {
        K10_CALLER_ALLOCATION_POINT();
        return f();
    } catch (const std::bad_alloc&) {
        frame::RaiseRuntime(7);
    } catch (const std::length_error&) {
        frame::RaiseRuntime(7);
    }
}

}  // namespace k10::data
