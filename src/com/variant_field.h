// The VARIANT member that holds a value of each plain automation type, and that member's C type:
// one table for the dual vtable's signatures (com/slot.h) and the quick calls (com/quick.h).
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <type_traits>
#include <utility>

namespace k10::com {

template <VARTYPE Vt>
struct VariantField;  // not defined: no plain member holds the type

template <auto Member>
struct FieldIs {
    static constexpr auto member = Member;
};

template <>
struct VariantField<VT_I2> : FieldIs<&VARIANT::iVal> {};
template <>
struct VariantField<VT_I4> : FieldIs<&VARIANT::lVal> {};
template <>
struct VariantField<VT_UI1> : FieldIs<&VARIANT::bVal> {};
template <>
struct VariantField<VT_R4> : FieldIs<&VARIANT::fltVal> {};
template <>
struct VariantField<VT_R8> : FieldIs<&VARIANT::dblVal> {};
template <>
struct VariantField<VT_CY> : FieldIs<&VARIANT::cyVal> {};
template <>
struct VariantField<VT_DATE> : FieldIs<&VARIANT::date> {};
template <>
struct VariantField<VT_BSTR> : FieldIs<&VARIANT::bstrVal> {};
template <>
struct VariantField<VT_BOOL> : FieldIs<&VARIANT::boolVal> {};
template <>
struct VariantField<VT_DISPATCH> : FieldIs<&VARIANT::pdispVal> {};
template <>
struct VariantField<VT_UNKNOWN> : FieldIs<&VARIANT::punkVal> {};

// Whether a plain member holds type Vt.
template <VARTYPE Vt>
inline constexpr bool kHasVariantField = requires {
    VariantField<Vt>::member;
};

// The C type of VariantField<Vt>'s member.
template <VARTYPE Vt>
using VariantFieldType = std::remove_cvref_t<decltype(std::declval<VARIANT&>().*VariantField<Vt>::member)>;

}  // namespace k10::com
