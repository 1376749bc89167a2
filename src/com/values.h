// The value model's tests: by-reference read-through, missing and numeric tests, the text of a
// string value, type codes and names, comparison.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <string_view>

namespace k10::com {

// The VARIANT behind any number of by-reference Variant levels.
const VARIANT& Deref(const VARIANT& v);

// An omitted optional argument (read through references).
bool IsMissing(const VARIANT& v);
// Holds an array (read through references).
bool IsArrayValue(const VARIANT& v);
// The platform's numeric test: numbers of every subtype, booleans, Empty and strings that read
// as numbers in the user's locale (also beyond the range of Double); not Null, dates, objects,
// arrays or other strings.
bool IsNumeric(const VARIANT& v);

// The text of a string (BSTR or by-reference BSTR, read through references); empty otherwise.
std::wstring_view BstrView(BSTR b);
std::wstring_view BstrView(const VARIANT& v);

// The type code (0 Empty ... 8192 + code for arrays), as the runtime's VarType reports it.
int VarTypeCode(const VARIANT& v);
// The type name: "Empty", "Null", "Integer", "Long", "Single", "Double", "Currency", "Date",
// "String", "Boolean", "Byte", "Variant", "Error", "Nothing", "Object", "Unknown", a class name
// for our objects (and for others that describe themselves), suffixed "()" for arrays.
std::wstring TypeName(const VARIANT& v);

// What Compare answers when Null takes part.
constexpr int kCompareNull = 2;
// The Variant comparison: two strings binary (code unit by code unit), everything else by the
// platform's Variant comparison (numbers numerically): -1, 0, 1, or kCompareNull. Runtime error
// 6 on overflow, 13 for values that do not compare.
int Compare(const VARIANT& a, const VARIANT& b);

}  // namespace k10::com
