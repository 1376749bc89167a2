// The value model's tests and facilities: type codes and names, missing/numeric/empty tests,
// array states and bounds, resizing, comparison.
#pragma once
#include <windows.h>
#include <string>
#include "com/safearray.h"
#include "com/variant.h"

namespace k10 {

using com::Variant;

// The VARIANT behind any number of by-reference levels.
const VARIANT& Deref(const VARIANT& v);

// The type code (0 Empty ... 8192 + code for arrays), as the runtime's VarType reports it.
int VarTypeCode(const VARIANT& v);
// The type name: "Empty", "Null", "Integer", "Long", "Single", "Double", "Currency", "Date",
// "String", "Boolean", "Byte", "Variant", "Error", "Nothing", "Object", "Unknown", a class name
// for our objects (and for others that describe themselves), suffixed "()" for arrays.
std::wstring TypeName(const VARIANT& v);

bool IsMissing(const VARIANT& v);
bool IsEmptyValue(const VARIANT& v);
bool IsNullValue(const VARIANT& v);
bool IsArrayValue(const VARIANT& v);
bool IsObjectValue(const VARIANT& v);
// Numbers and what converts to a number (numeric strings, dates, booleans, Empty).
bool IsNumericValue(const VARIANT& v);

// The array of an array Variant (nullptr: unallocated).
SAFEARRAY* ArrayOf(const VARIANT& v);
// Allocated: has dimensions.
bool IsAllocated(const VARIANT& v);
// Fixed: declared with bounds, cannot be resized.
bool IsFixedArray(const SAFEARRAY* sa);
// Bounds of dimension dim (1-based); runtime error 9 for an unallocated array or a bad dim.
LONG LowerBound(const VARIANT& v, UINT dim = 1);
LONG UpperBound(const VARIANT& v, UINT dim = 1);
// Resizes the last dimension of a dynamic array (runtime error 10 for a fixed one); without
// preserve the contents are discarded.
void Redim(SAFEARRAY* sa, LONG lower, LONG upper, bool preserve);

// Compares as the runtime does (numbers numerically, strings binary): -1, 0, 1; Null involved: 2.
int CompareValues(const VARIANT& a, const VARIANT& b);

}  // namespace k10
