// Array helpers on Variants: empty and fixed-size tests, safe bounds, cutting, re-basing,
// merging, flattening, largest and smallest value, Variant increments.
#pragma once
#include <string_view>
#include "com/classinfo.h"
#include "com/variant.h"

namespace k10::util {

using com::Variant;

// cls is the raising class for the error source (nullptr: the library functions).
bool IsArrayEmpty(const VARIANT& a, const com::ClassInfo* cls = nullptr);
// a: the array as the caller passed it (a copy would not keep its fixed size).
bool IsArrayStatic(const VARIANT& a, const com::ClassInfo* cls = nullptr);
// First-dimension bound, or ifEmpty when there is none.
int32_t QelLBound(const VARIANT& a, int32_t ifEmpty);
int32_t QelUBound(const VARIANT& a, int32_t ifEmpty);

Variant CutArray(const VARIANT& src, int32_t firstItem, int32_t length);
Variant TransformArray(const VARIANT& src, int32_t newBase);
Variant MergeArrays(const VARIANT& src1, const VARIANT& src2, int32_t newBase);
// One level of nesting flattened; found tells whether an element was an array.
Variant TransformPArray(const VARIANT& pArray, bool& found);
// The largest (max true) or smallest element of a parameter array, nested arrays included.
Variant Extreme(const VARIANT& params, bool max);

// What + ByWhat (add) or What - ByWhat by the platform's Variant arithmetic, strings read as
// numbers; qelErrBadParam for a non-numeric operand.
Variant AddVariants(const VARIANT& what, const VARIANT& byWhat, bool add);

}  // namespace k10::util
