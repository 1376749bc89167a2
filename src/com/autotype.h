// The automation view of C++ types, for the member adaptors (com/adapt.h): the declared type,
// how an argument of that type is read from the call, and how a result becomes a Variant.
//
//   int16_t tI2, int32_t tI4, uint8_t tByte, float tR4, double tR8, bool tBool,
//   std::wstring_view / std::wstring tStr, VARIANT / Variant tVar, IDispatch* / Ptr<IDispatch> tDisp,
//   IUnknown* tUnk, T* / Ptr<T> of a library class T tObj(T::kTypeName), an enumeration E with
//   kEnumName<E> tEnum(kEnumName<E>), std::optional<T> as T but optional.
//
// Library classes name their type for tables as `static constexpr const wchar_t* kTypeName`
// (never T::Class(): tables refer to each other while they are built). An argument of type T*
// is our object of exactly class T (nullptr for Nothing, runtime error 13 for any other object).
// Raw interface pointers returned by a member are borrowed: the result takes its own reference.
#pragma once
#include <windows.h>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include "com/call.h"
#include "com/member.h"
#include "com/object.h"
#include "com/ptr.h"
#include "com/variant.h"

namespace k10::com {

// Specialise for an enumeration the members use:
//   template <> inline constexpr const wchar_t* com::kEnumName<StringType> = L"QelStringType";
template <class E>
inline constexpr const wchar_t* kEnumName = nullptr;

// One of the library's classes, usable as a typed object parameter or result.
template <class T>
concept OwnClass = std::derived_from<T, Object> && requires {
    { T::kTypeName } -> std::convertible_to<const wchar_t*>;
};

// type: the declared type; flags: parameter flags the type implies; read(c, i): the argument,
// as a value that converts to the parameter; wrap(v): a result as a Variant.
template <class T>
struct AutoType;  // not defined: the type has no automation equivalent

template <class T, VARTYPE Vt, auto Read>
struct ScalarType {
    static constexpr Type type{Vt};
    static constexpr uint8_t flags = pIn;
    static T read(const Call& c, size_t i) { return (c.*Read)(i); }
    static Variant wrap(T v) { return Variant(v); }
};

template <>
struct AutoType<int16_t> : ScalarType<int16_t, VT_I2, &Call::i2> {};
template <>
struct AutoType<int32_t> : ScalarType<int32_t, VT_I4, &Call::i4> {};
template <>
struct AutoType<uint8_t> : ScalarType<uint8_t, VT_UI1, &Call::u1> {};
template <>
struct AutoType<float> : ScalarType<float, VT_R4, &Call::r4> {};
template <>
struct AutoType<double> : ScalarType<double, VT_R8, &Call::r8> {};
template <>
struct AutoType<bool> : ScalarType<bool, VT_BOOL, &Call::b> {};

template <>
struct AutoType<std::wstring_view> {
    static constexpr Type type = tStr;
    static constexpr uint8_t flags = pIn;
    static std::wstring_view read(const Call& c, size_t i) { return c.str(i); }
    static Variant wrap(std::wstring_view v) { return Variant(v); }
};

template <>
struct AutoType<std::wstring> {
    static constexpr Type type = tStr;
    static constexpr uint8_t flags = pIn;
    static std::wstring read(const Call& c, size_t i) { return std::wstring(c.str(i)); }
    static Variant wrap(const std::wstring& v) { return Variant(std::wstring_view(v)); }
};

template <>
struct AutoType<VARIANT> {
    static constexpr Type type = tVar;
    static constexpr uint8_t flags = pIn;
    static std::reference_wrapper<const VARIANT> read(const Call& c, size_t i) { return std::cref(c[i].raw()); }
    static Variant wrap(const VARIANT& v) { return Variant(v); }
};

template <>
struct AutoType<Variant> {
    static constexpr Type type = tVar;
    static constexpr uint8_t flags = pIn;
    static std::reference_wrapper<const Variant> read(const Call& c, size_t i) { return std::cref(c[i]); }
    static Variant wrap(Variant v) { return v; }
};

template <>
struct AutoType<IDispatch*> {
    static constexpr Type type = tDisp;
    static constexpr uint8_t flags = pIn;
    static IDispatch* read(const Call& c, size_t i) { return c.obj(i); }
    static Variant wrap(IDispatch* v) { return Variant(v); }
};

template <>
struct AutoType<Ptr<IDispatch>> {
    static constexpr Type type = tDisp;
    static constexpr uint8_t flags = pIn;
    static Ptr<IDispatch> read(const Call& c, size_t i) { return Ptr<IDispatch>(c.obj(i)); }
    static Variant wrap(const Ptr<IDispatch>& v) { return Variant(v.get()); }
};

template <>
struct AutoType<IUnknown*> {
    static constexpr Type type = tUnk;
    static constexpr uint8_t flags = pIn;
    static IUnknown* read(const Call& c, size_t i) { return c.unk(i); }
    static Variant wrap(IUnknown* v) { return Variant(v); }
};

// An enumerator handed out by a NewEnum member (a result only).
template <>
struct AutoType<Ptr<IEnumVARIANT>> {
    static constexpr Type type = tUnk;
    static Variant wrap(const Ptr<IEnumVARIANT>& v) { return Variant(static_cast<IUnknown*>(v.get())); }
};

// Our object of class T passed as an argument: nullptr for Nothing, runtime error 13 otherwise.
template <class T>
T* ReadObject(const Call& c, size_t i) {
    IDispatch* d = c.obj(i);
    if (!d) return nullptr;
    T* t = As<T>(d);
    if (!t) ThrowRuntimeError(13);
    return t;
}

template <OwnClass T>
struct AutoType<T*> {
    static constexpr Type type = tObj(T::kTypeName);
    static constexpr uint8_t flags = pIn;
    static T* read(const Call& c, size_t i) { return ReadObject<T>(c, i); }
    static Variant wrap(T* v) { return Variant(v ? v->disp() : static_cast<IDispatch*>(nullptr)); }
};

template <OwnClass T>
struct AutoType<Ptr<T>> {
    static constexpr Type type = tObj(T::kTypeName);
    static constexpr uint8_t flags = pIn;
    static Ptr<T> read(const Call& c, size_t i) { return Ptr<T>(ReadObject<T>(c, i)); }
    static Variant wrap(const Ptr<T>& v) { return AutoType<T*>::wrap(v.get()); }
};

template <class E>
requires std::is_enum_v<E>
struct AutoType<E> {
    static_assert(kEnumName<E> != nullptr, "name the enumeration with a kEnumName specialisation");
    static constexpr Type type = tEnum(kEnumName<E>);
    static constexpr uint8_t flags = pIn;
    static E read(const Call& c, size_t i) { return static_cast<E>(c.i4(i)); }
    static Variant wrap(E v) { return Variant(static_cast<int32_t>(v)); }
};

// Empty when the caller left the argument out (and the table gives no default).
template <class T>
struct AutoType<std::optional<T>> {
    static constexpr Type type = AutoType<T>::type;
    static constexpr uint8_t flags = AutoType<T>::flags | pOptional;
    static std::optional<T> read(const Call& c, size_t i) {
        if (c.missing(i)) return std::nullopt;
        return T(AutoType<T>::read(c, i));
    }
};

// The automation view of a parameter or result type as written in a signature.
template <class T>
using AutoOf = AutoType<std::remove_cvref_t<T>>;

}  // namespace k10::com
