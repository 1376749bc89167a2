// SAFEARRAY plumbing for the helpers: ownership, bounds, element access by index and in
// storage order.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include "com/variant.h"
#include "frame/values.h"

namespace k10::util {

using com::Variant;

struct SaDestroy {
    void operator()(SAFEARRAY* p) const { if (p) SafeArrayDestroy(p); }
};
using SaPtr = std::unique_ptr<SAFEARRAY, SaDestroy>;

// Locks an array's data for the lifetime of the object.
class SaData {
public:
    explicit SaData(SAFEARRAY* sa);
    ~SaData() { if (sa_) SafeArrayUnaccessData(sa_); }
    SaData(const SaData&) = delete;
    SaData& operator=(const SaData&) = delete;
    BYTE* base() const { return base_; }

private:
    SAFEARRAY* sa_;
    BYTE* base_ = nullptr;
};

// v with by-reference Variants read through; whether it holds an array; the array it holds
// (nullptr when unallocated): the value model's own.
inline const VARIANT& Direct(const VARIANT& v) { return k10::Deref(v); }
using k10::ArrayOf;
using k10::IsArrayValue;
// The element type of an array Variant.
VARTYPE ElementType(const VARIANT& v);

struct Bounds {
    LONG lb, ub;
    // Number of elements (0 when ub < lb); 64-bit so that no sum overflows.
    long long count() const { return ub < lb ? 0 : static_cast<long long>(ub) - lb + 1; }
};
// Bounds of the first dimension, or nullopt when asking fails (unallocated array).
std::optional<Bounds> FirstBounds(SAFEARRAY* sa);
// Whether the array has no elements in its first dimension (or is unallocated).
bool IsEmptyArray(const VARIANT& v);

// The unallocated array of an element type.
Variant UnallocatedArray(VARTYPE elem);
// A new one-dimensional array lb..lb+n-1 (n > 0); bounds outside 32 bits raise runtime error 6.
SaPtr NewVector(VARTYPE elem, LONG lb, long long n);
// Hands an owned array to a Variant.
Variant Wrap(SaPtr sa, VARTYPE elem);

// The element stored at p (an array slot of type elem) as a Variant.
Variant ReadSlot(const BYTE* p, VARTYPE elem);
// Stores value, already of type elem, into the slot p (replacing its content).
void WriteSlot(BYTE* p, VARTYPE elem, const VARIANT& value);
// Copies n consecutive elements of type elem (cb bytes each) from src to dst.
void CopySlots(const BYTE* src, BYTE* dst, VARTYPE elem, ULONG cb, long long n);

// Raises qelErrBadCall (with the class's source when given) unless elements of this type can
// be read and written by the helpers.
void CheckElementType(VARTYPE elem, const wchar_t* cls = nullptr);

// Copies of the elements in storage order.
std::vector<Variant> Elements(SAFEARRAY* sa, VARTYPE elem);
// The elements of an array Variant that the caller owns, moved out where possible (arr is left
// holding an array of Empty values).
std::vector<Variant> TakeElements(Variant& arr);
// A one-dimensional array of Variants from lb holding items (moved); no items: bounds 0 to -1.
Variant VariantVector(LONG lb, std::vector<Variant>&& items);

}  // namespace k10::util
