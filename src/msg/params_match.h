// The match rules of the message filters (object identity, values, parameter arrays, criteria)
// and parameter arrays as arrays of Variants.
#pragma once
#include <string>
#include "com/variant.h"

namespace k10::msg {

// True when both are object references to the same object (Nothing is the same as Nothing).
bool SameObject(const VARIANT& a, const VARIANT& b);

// The element rule of parameter arrays: numbers (also booleans and dates) compare as numbers,
// strings code unit by code unit, Null matches Null, Empty matches Empty, objects match when
// they are the same object, error values by code, arrays by ArraysMatch; any other pair (a
// string and a number, Empty and 0) does not match.
bool ValuesMatch(const VARIANT& a, const VARIANT& b);

// Two arrays match when they have the same number of dimensions, the same lower and upper
// bound in each, and every pair of elements at the same index matches by ValuesMatch. Two
// unallocated arrays match. Both arguments must be arrays.
bool ArraysMatch(const VARIANT& a, const VARIANT& b);

// The criterion rule for message, source and destination: same type name (com::TypeName), then for an object
// criterion the same object, else ValuesMatch.
bool CriterionMatches(const VARIANT& criterion, const std::wstring& criterionType, const VARIANT& value);

// An array (any element type, by reference or not) as an array of Variants with the same
// bounds; an unallocated array stays unallocated. Returns false for element types that cannot
// be held in a Variant (user-defined records).
bool ToVariantArray(const VARIANT& array, com::Variant& out);

// An allocated array of Variants with bounds 0 to -1.
com::Variant EmptyVariantArray();

}  // namespace k10::msg
