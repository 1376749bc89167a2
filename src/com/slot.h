// The dual vtable slot of an adapted member, generated from its C++ signature like its dispatch
// handler: the automation signature (each parameter in its declared type, [in, out] ones and
// parameter arrays by pointer, the result as a last [out, retval] pointer) calling the member
// through CallSlot (com/dual.h). A type without a vtable form fails to compile.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <type_traits>
#include "com/autotype.h"
#include "com/classinfo.h"
#include "com/dual.h"
#include "com/member_call.h"
#include "com/signature.h"
#include "com/variant_field.h"

namespace k10::com::slot {

// The C type of a declared automation type in a vtable signature: the type of the VARIANT member
// that holds it, a VARIANT, or an array's SAFEARRAY*.
template <VARTYPE Vt>
struct Abi {
    static_assert(kHasVariantField<Vt>, "this parameter or result type has no form in a dual vtable");
    using type = VariantFieldType<Vt>;
};
template <>
struct Abi<VT_VARIANT> {
    using type = VARIANT;
};

template <VARTYPE Vt>
using AbiOf = typename std::conditional_t<(Vt & VT_ARRAY) != 0, std::type_identity<SAFEARRAY*>, Abi<Vt>>::type;

// A value argument as the VARIANT that binding reads (borrowed: it owns nothing).
template <VARTYPE Vt>
VARIANT ByValue(AbiOf<Vt> v) {
    if constexpr (Vt == VT_VARIANT) {
        return v;
    } else {
        VARIANT g;
        g.vt = Vt;
        if constexpr ((Vt & VT_ARRAY) != 0) g.parray = v;
        else g.*VariantField<Vt>::member = v;
        return g;
    }
}

// An [in, out] argument (or a parameter array) as the by-reference VARIANT that binding reads and
// write-back stores through.
inline VARIANT ByRef(VARTYPE vt, void* p) {
    VARIANT g;
    g.vt = static_cast<VARTYPE>(vt | VT_BYREF);
    g.byref = p;
    return g;
}

// The vtable form of parameter type A.
template <class A>
struct Param {
    static constexpr VARTYPE vt = AutoOf<A>::type.vt;
    static constexpr uint8_t flags = AutoOf<A>::flags;
    static constexpr bool byRef = (flags & (pInOut | pParamArray)) != 0;
    using type = std::conditional_t<byRef, AbiOf<vt>*, AbiOf<vt>>;
    static VARIANT given(type v) {
        if constexpr (byRef) return ByRef(vt, v);
        else return ByValue<vt>(v);
    }
};

// A member whose parameters and result are numbers, booleans or enumerations (and that does not
// take the call) is called directly: the values arrive in their declared types, so binding,
// write-back and result conversion have nothing to do; the checks (MemberCalls::Admit) and the error boundary run as
// for every call.
template <class T>
inline constexpr bool kDirect = std::is_arithmetic_v<std::remove_cvref_t<T>> || std::is_enum_v<std::remove_cvref_t<T>>;

template <class T>
std::remove_cvref_t<T> FromAbi(typename Param<T>::type v) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) return v != VARIANT_FALSE;
    else return static_cast<V>(v);
}

template <class R, class Out>
void ToAbi(R&& r, Out* out) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, bool>) *out = r ? VARIANT_TRUE : VARIANT_FALSE;
    else *out = static_cast<Out>(r);
}

// The member whose slot F as kind K is, on face's object, for a slot that calls its member
// directly. A class with a table of its own (a static Class()) has it looked up there once: a
// class's table is built once and never changes. Other objects (a member of a shared base, a
// free function) have it looked up on each call, as the slots that bind their arguments do.
template <auto F, Kind K>
[[gnu::always_inline]] inline const Member* MemberOfDirectSlot(const DualFace& face) {
    using Self = typename adapt::Sig<decltype(F)>::Self;
    if constexpr (requires { Self::Class(); }) {
        static const OwnSlot own = OwnSlotOf(Self::Class(), &adapt::Thunk<F>, K);
        if (face.vtable == own.vtable) return own.member;
    }
    return SlotMember(face.owner->classInfo(), &adapt::Thunk<F>, K);
}

struct DirectSlot {
    template <auto F, Kind K, class Body>
    static HRESULT Run(DualFace& face, Body&& body) noexcept {
        using Self = typename adapt::Sig<decltype(F)>::Self;
        Object& self = *face.owner;
        const Member* m = MemberOfDirectSlot<F, K>(face);
        if (!m) return E_NOTIMPL;
        return invoke::SlotBoundary(self, [&] {
            MemberCalls::AdmitAs<Self>(self, *m);
            body(self);
            return S_OK;
        });
    }
};

template <class R, bool Retval>
struct ResultOf {
    using type = void*;  // unused: no [out, retval] parameter
};
template <class R>
struct ResultOf<R, true> {
    using type = AbiOf<AutoOf<R>::type.vt>*;
};

template <auto F, Kind K, class Params>
struct Slot;

template <auto F, Kind K, class... A>
struct Slot<F, K, adapt::List<A...>> {
    using R = typename adapt::Sig<decltype(F)>::Result;
    static constexpr bool kRetval = (K == Kind::Get || K == Kind::Method) && !std::is_void_v<R>;
    using Result = typename ResultOf<R, kRetval>::type;

    using S = adapt::Sig<decltype(F)>;
    static constexpr bool kCallsDirectly =
        !S::takesCall && !std::is_void_v<typename S::Self> && (kDirect<A> && ...) && (std::is_void_v<R> || kDirect<R>);

    static HRESULT direct(DualFace* self, typename Param<A>::type... a, Result result) {
        if constexpr (kRetval)
            if (!result) return E_POINTER;
        const HRESULT hr = DirectSlot::Run<F, K>(*self, [&](Object& o) {
            auto& obj = static_cast<typename S::Self&>(o);
            if constexpr (kRetval) ToAbi((obj.*F)(FromAbi<A>(a)...), result);
            else (obj.*F)(FromAbi<A>(a)...);
        });
        if constexpr (kRetval)
            if (FAILED(hr)) *result = {};  // written only by a call that succeeds
        return hr;
    }
    static HRESULT run(DualFace* self, VARIANT* given, void* result) {
        return CallSlot(*self, SlotMember(self->owner->classInfo(), &adapt::Thunk<F>, K), K, given, sizeof...(A), result);
    }
    static HRESULT STDMETHODCALLTYPE withResult(DualFace* self, typename Param<A>::type... a, Result result) {
        if constexpr (kCallsDirectly) {
            return direct(self, a..., result);
        } else {
            VARIANT given[sizeof...(A) + 1] = {Param<A>::given(a)...};
            return run(self, given, result);
        }
    }
    static HRESULT STDMETHODCALLTYPE noResult(DualFace* self, typename Param<A>::type... a) {
        if constexpr (kCallsDirectly) {
            return direct(self, a..., nullptr);
        } else {
            VARIANT given[sizeof...(A) + 1] = {Param<A>::given(a)...};
            return run(self, given, nullptr);
        }
    }
    static SlotFn fn() {
        if constexpr (kRetval) return reinterpret_cast<SlotFn>(&withResult);
        else return reinterpret_cast<SlotFn>(&noResult);
    }
};

// The slot of member F called as kind K.
template <auto F, Kind K>
SlotFn For() {
    return Slot<F, K, typename adapt::Sig<decltype(F)>::Params>::fn();
}

}  // namespace k10::com::slot
