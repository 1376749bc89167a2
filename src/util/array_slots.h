// Array slots of any helper-supported element type: reading, writing and copying elements in
// storage order, element lists in and out of arrays.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <vector>
#include "com/safearray.h"
#include "com/variant.h"

namespace k10::util {

using com::Variant;

// The element stored at p (an array slot of type elem) as a Variant.
Variant ReadSlot(const BYTE* p, VARTYPE elem);
// The element stored at p as a borrowed VARIANT (strings and objects not copied): valid while the
// array is, never to be cleared; the slot itself for elem VT_VARIANT.
VARIANT SlotView(const BYTE* p, VARTYPE elem);
// Stores value, already of type elem, into the slot p (replacing its content).
void WriteSlot(BYTE* p, VARTYPE elem, const VARIANT& value);
// Copies n consecutive elements of type elem (cb bytes each) from src to dst.
void CopySlots(const BYTE* src, BYTE* dst, VARTYPE elem, ULONG cb, long long n);

// Raises qelErrBadCall unless elements of this type can be read and written by the helpers.
void CheckElementType(VARTYPE elem);

// Copies of the elements in storage order.
std::vector<Variant> Elements(SAFEARRAY* sa, VARTYPE elem);
// A one-dimensional array of Variants from lb holding items (moved); no items: bounds 0 to -1.
Variant VariantVector(LONG lb, std::vector<Variant>&& items);

}  // namespace k10::util
