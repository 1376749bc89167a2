// Typed events: one declaration per event gives its entry in the class's table and the one
// function that raises it.
//
//   using ValueChangedEvent = com::Event<kValueChanged, int32_t, int32_t>;     // in the class
//   ValueChangedEvent::Entry(L"ValueChanged", {L"NewValue", L"OldValue"}, L"help"),  // events table
//   ChangeEvent::Entry(L"Change", L"help"),                                   // no parameters
//   ValueChangedEvent::Raise(*this, value, old);                              // the raise
//
// Parameter types as for members (com/autotype.h); a parameter T& is in/out: the sinks see a
// VT_BYREF argument and what they store comes back in the caller's variable. Raise takes exactly
// the declared types (a string view also from what converts to one): any other argument, a
// different number of them, or an entry naming a different number of parameters does not
// compile. Nothing is built while no sink is connected.
#pragma once
#include <windows.h>
#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include "com/autotype.h"
#include "com/member.h"
#include "com/object.h"
#include "com/variant.h"

namespace k10::com {

namespace event {

template <class T>
inline constexpr bool kInOut = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

// Whether an argument of type V may be passed for a parameter declared as T.
template <class T, class V>
constexpr bool Accepts() {
    if constexpr (kInOut<T>) return std::is_same_v<V, T>;
    else if constexpr (std::is_same_v<T, std::wstring_view>) return std::is_convertible_v<V, std::wstring_view>;
    else return std::is_same_v<std::remove_cvref_t<V>, T>;
}

// The value an in/out argument's sinks left behind.
template <class T>
T ReadBack(const VARIANT& v) {
    if constexpr (std::is_same_v<T, bool>) return v.boolVal != VARIANT_FALSE;
    else if constexpr (std::is_same_v<T, int32_t>) return v.lVal;
    else if constexpr (std::is_same_v<T, double>) return v.dblVal;
    else if constexpr (std::is_same_v<T, float>) return v.fltVal;
    else static_assert(!sizeof(T), "no in/out event parameter of this type");
}

// An argument as the sinks receive it: a copy of the value, or a reference to the slot that
// holds an in/out one.
inline VARIANT Passed(Variant& slot, bool inOut) {
    VARIANT v = slot.raw();
    if (inOut) {
        v.vt = static_cast<VARTYPE>(VT_BYREF | slot.raw().vt);
        v.byref = &slot.ptr()->lVal;  // every scalar member of the union starts here
    }
    return v;
}

}  // namespace event

template <DISPID Id, class... A>
class Event {
public:
    static constexpr DISPID id = Id;

    // The entry of the class's events table: one name per parameter, in declaration order.
    template <size_t N>
    static EventDesc Entry(const wchar_t* name, const wchar_t* const (&params)[N], const wchar_t* help) {
        static_assert(N == sizeof...(A), "the event's table entry names a different number of parameters");
        const std::array<Type, sizeof...(A)> types{AutoOf<A>::type...};
        const std::array<bool, sizeof...(A)> inOut{event::kInOut<A>...};
        EventDesc d{name, Id, {}, help};
        for (size_t k = 0; k < N; ++k) d.params.push_back({params[k], types[k], static_cast<uint8_t>(inOut[k] ? pInOut : pIn)});
        return d;
    }
    // The entry of an event without parameters.
    static EventDesc Entry(const wchar_t* name, const wchar_t* help) {
        static_assert(sizeof...(A) == 0, "the event's table entry names none of its parameters");
        return EventDesc{name, Id, {}, help};
    }

    // Calls every connected sink with the arguments.
    template <class... V>
    static void Raise(Object& source, V&&... args) {
        static_assert(sizeof...(V) == sizeof...(A), "the event is raised with a different number of arguments");
        static_assert((event::Accepts<A, V&&>() && ...), "an event argument differs from the event's declaration");
        if (!source.HasSinks()) return;
        if constexpr (sizeof...(A) == 0) {
            source.Fire(Id, {});
        } else {
            RaiseWith(source, std::index_sequence_for<A...>{}, std::forward<V>(args)...);
        }
    }

private:
    template <size_t... I, class... V>
    static void RaiseWith(Object& source, std::index_sequence<I...>, V&&... args) {
        std::array<Variant, sizeof...(A)> slots{AutoOf<A>::wrap(args)...};
        std::array<VARIANT, sizeof...(A)> passed{event::Passed(slots[I], event::kInOut<A>)...};
        source.Fire(Id, passed);
        (WriteBack<A>(slots[I], args), ...);
    }

    template <class T, class V>
    static void WriteBack(const Variant& slot, V&& arg) {
        if constexpr (event::kInOut<T>) arg = event::ReadBack<std::remove_reference_t<T>>(slot.raw());
    }
};

}  // namespace k10::com
