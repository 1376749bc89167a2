// The typed quick handler of an adapted member (Member::quick): a call whose arguments already
// have the declared types, positional (a put's value named as such), none omitted or by
// reference, needs no placement, binding or write-back. The handler reads the arguments from
// DISPPARAMS, passes the checks of every call (com/member_call.h) and calls the member; any
// other call it leaves to the table (false). Members of plain value types get one: numbers,
// Booleans, texts and enumerations in, those or nothing out, no com::Call& parameter.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include "com/autotype.h"
#include "com/member_call.h"
#include "com/variant_field.h"

namespace k10::com::quick {

// A type an argument is taken as without conversion: read from a VARIANT of exactly the
// declared type (AutoOf<T>::type), a result written as that type. Not defined: no quick handler.
template <class T>
struct Exact;

template <class T>
struct ExactScalar {
    static constexpr VARTYPE vt = AutoOf<T>::type.vt;
    static constexpr auto field = VariantField<vt>::member;
    static T read(const VARIANT& v) { return v.*field; }
    static void write(VARIANT& out, T x) {
        out.vt = vt;
        out.*field = x;
    }
};

template <>
struct Exact<int16_t> : ExactScalar<int16_t> {};
template <>
struct Exact<int32_t> : ExactScalar<int32_t> {};
template <>
struct Exact<uint8_t> : ExactScalar<uint8_t> {};
template <>
struct Exact<float> : ExactScalar<float> {};
template <>
struct Exact<double> : ExactScalar<double> {};

template <>
struct Exact<bool> {
    static constexpr VARTYPE vt = VT_BOOL;
    static bool read(const VARIANT& v) { return v.boolVal != VARIANT_FALSE; }
    static void write(VARIANT& out, bool x) {
        out.vt = VT_BOOL;
        out.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
    }
};

template <class E>
requires std::is_enum_v<E>
struct Exact<E> {
    static constexpr VARTYPE vt = AutoOf<E>::type.vt;
    static E read(const VARIANT& v) { return static_cast<E>(v.lVal); }
    static void write(VARIANT& out, E x) { Exact<int32_t>::write(out, static_cast<int32_t>(x)); }
};

template <>
struct Exact<std::wstring_view> {
    static constexpr VARTYPE vt = VT_BSTR;
    static std::wstring_view read(const VARIANT& v) { return {v.bstrVal, SysStringLen(v.bstrVal)}; }
    static void write(VARIANT& out, std::wstring_view x) { AutoOf<std::wstring_view>::wrap(x).detachTo(&out); }
};

template <>
struct Exact<std::wstring> {
    static constexpr VARTYPE vt = VT_BSTR;
    static std::wstring read(const VARIANT& v) { return std::wstring(Exact<std::wstring_view>::read(v)); }
    static void write(VARIANT& out, const std::wstring& x) { AutoOf<std::wstring>::wrap(x).detachTo(&out); }
};

template <class T>
using ExactOf = Exact<std::remove_cvref_t<T>>;

template <class T>
concept Plain = requires {
    ExactOf<T>::vt;
};

template <class R>
concept PlainResult = std::is_void_v<R> || Plain<R>;

// Parameter k of n is rgvarg[n - 1 - k]: positional arguments come last first, and a put's
// named value, the last parameter, is rgvarg[0].
template <class Self, auto F, class R, class... A, size_t... I>
bool Run(Object& self, const Member& m, const DISPPARAMS& p, VARIANT* result, std::index_sequence<I...>) {
    constexpr UINT n = sizeof...(A);
    if (p.cArgs != n) return false;
    const bool put = m.kind == Kind::Let;
    if (put ? p.cNamedArgs != 1 || p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT : p.cNamedArgs != 0) return false;
    if (!((p.rgvarg[n - 1 - I].vt == ExactOf<A>::vt) && ...)) return false;
    MemberCalls::AdmitAs<Self>(self, m);
    auto call = [&]() -> R {
        if constexpr (std::is_void_v<Self>) return F(ExactOf<A>::read(p.rgvarg[n - 1 - I])...);
        else return (static_cast<Self&>(self).*F)(ExactOf<A>::read(p.rgvarg[n - 1 - I])...);
    };
    if constexpr (std::is_void_v<R>) {
        call();
    } else {
        decltype(auto) r = call();
        if (result) ExactOf<R>::write(*result, r);
    }
    return true;
}

template <class Self, auto F, class R, class... A>
bool Handler(Object& self, const Member& m, const DISPPARAMS& p, VARIANT* result) {
    return Run<Self, F, R, A...>(self, m, p, result, std::index_sequence_for<A...>{});
}

}  // namespace k10::com::quick
