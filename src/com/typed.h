// Signature types for the members that are more than a value in and a value out: in/out
// references, typed arrays, parameter arrays, dates, pictures and objects the member checks
// itself. Each has its automation view beside it (as in com/autotype.h).
//
//   InOut<T>          T by reference; get() reads it, set(v) writes v back to the caller's variable
//   ArrayArg<Vt>      an array of Vt elements (by reference, as arrays are passed), read only
//   TypedArray<Vt>    a result: the Variant holding an array of Vt elements
//   ParamArray        the remaining arguments as a 0-based array of Variants
//   Given             a Variant exactly as the caller passed it (by-reference Variants not read through)
//   Date              a date value (tDate)
//   AnyObject<T>      any object (or Nothing) declared as class T; the member checks it itself
//   Ptr<IPictureDisp> a Picture result
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <cstdint>
#include <type_traits>
#include <utility>
#include "com/autotype.h"

namespace k10::com {

template <class T>
class InOut {
public:
    InOut(Call& c, size_t i) : call_(c), index_(i) {}
    decltype(auto) get() const {
        if constexpr (std::is_same_v<T, Variant> || std::is_same_v<T, VARIANT>)
            return static_cast<const T&>(AutoOf<T>::read(call_, index_));
        else return AutoOf<T>::read(call_, index_);
    }
    template <class V>
    void set(V&& v) {
        call_.out(index_) = AutoOf<T>::wrap(std::forward<V>(v));
    }
    // The argument as the caller passed it.
    const VARIANT* given() const { return call_.given(index_); }

private:
    Call& call_;
    size_t index_;
};

template <VARTYPE Vt>
struct ArrayArg {
    const VARIANT& value;
    operator const VARIANT&() const { return value; }
};

template <VARTYPE Vt>
struct TypedArray {
    TypedArray(Variant v) : value(std::move(v)) {}
    Variant value;
};

struct ParamArray {
    const VARIANT& value;
    operator const VARIANT&() const { return value; }
};

struct Given {
    const VARIANT& value;
    operator const VARIANT&() const { return value; }
};

struct Date {
    double value = 0;
};

template <class T>
struct AnyObject {
    AnyObject(IDispatch* d) : disp(d) {}
    operator IDispatch*() const { return disp; }
    IDispatch* disp;
};

// The declared type of an AnyObject<T>.
template <class T>
inline constexpr Type kDeclaredObject = tObj(T::kTypeName);
template <>
inline constexpr Type kDeclaredObject<IPictureDisp> = tPicture;

template <class T>
struct AutoType<InOut<T>> {
    static constexpr Type type = AutoOf<T>::type;
    static constexpr uint8_t flags = AutoOf<T>::flags | pInOut;
    static InOut<T> read(const Call& c, size_t i) { return InOut<T>(const_cast<Call&>(c), i); }
};

template <VARTYPE Vt>
struct AutoType<ArrayArg<Vt>> {
    static constexpr Type type{static_cast<VARTYPE>(VT_ARRAY | Vt)};
    static constexpr uint8_t flags = pInOut;
    static ArrayArg<Vt> read(const Call& c, size_t i) { return {c[i].raw()}; }
    static Variant wrap(Variant v) { return v; }
};

template <VARTYPE Vt>
struct AutoType<TypedArray<Vt>> {
    static constexpr Type type{static_cast<VARTYPE>(VT_ARRAY | Vt)};
    static Variant wrap(TypedArray<Vt> v) { return std::move(v.value); }
};

template <>
struct AutoType<ParamArray> {
    static constexpr Type type = tVarArray;
    static constexpr uint8_t flags = pParamArray;
    static ParamArray read(const Call& c, size_t i) { return {c[i].raw()}; }
};

template <>
struct AutoType<Given> {
    static constexpr Type type = tVar;
    static constexpr uint8_t flags = pIn;
    static Given read(const Call& c, size_t i) { return {*c.given(i)}; }
};

template <>
struct AutoType<Date> {
    static constexpr Type type = tDate;
    static constexpr uint8_t flags = pIn;
    static Date read(const Call& c, size_t i) { return {c[i].raw().date}; }
    static Variant wrap(Date d) { return Variant::date(d.value); }
};

template <class T>
struct AutoType<AnyObject<T>> {
    static constexpr Type type = kDeclaredObject<T>;
    static constexpr uint8_t flags = pIn;
    static AnyObject<T> read(const Call& c, size_t i) { return {c.obj(i)}; }
};

template <>
struct AutoType<Ptr<IPictureDisp>> {
    static constexpr Type type = tPicture;
    static Variant wrap(const Ptr<IPictureDisp>& v) { return Variant(static_cast<IDispatch*>(v.get())); }
};

}  // namespace k10::com
