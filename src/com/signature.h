// The C++ signature of an adapted member (com/adapt.h) and its generated dispatch handler: each
// argument read as its parameter's type (com/autotype.h), the member called, its result returned.
#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include "com/autotype.h"
#include "com/typed.h"

namespace k10::com::adapt {

template <class... A>
struct List {
    static constexpr size_t size = sizeof...(A);
};

// Self (void for a free function), Result and the declared parameters of a callable, and
// whether it takes the call first.
template <class R, class C, class... A>
struct SigOf {
    using Self = C;
    using Result = R;
    using Params = List<A...>;
    static constexpr bool takesCall = false;
};
template <class R, class C, class... A>
struct SigOf<R, C, Call&, A...> : SigOf<R, C, A...> {
    static constexpr bool takesCall = true;
};

template <class F>
struct Sig;
template <class R, class... A>
struct Sig<R (*)(A...)> : SigOf<R, void, A...> {};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : SigOf<R, void, A...> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...)> : SigOf<R, C, A...> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const> : SigOf<R, C, A...> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) noexcept> : SigOf<R, C, A...> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const noexcept> : SigOf<R, C, A...> {};

template <auto F, class... V>
decltype(auto) Apply(Call& c, V&&... v) {
    using S = Sig<decltype(F)>;
    if constexpr (std::is_void_v<typename S::Self>) {
        if constexpr (S::takesCall) return F(c, std::forward<V>(v)...);
        else return F(std::forward<V>(v)...);
    } else {
        auto& self = c.self<typename S::Self>();
        if constexpr (S::takesCall) return (self.*F)(c, std::forward<V>(v)...);
        else return (self.*F)(std::forward<V>(v)...);
    }
}

template <auto F, class... A, size_t... I>
void Run(Call& c, List<A...>, std::index_sequence<I...>) {
    using R = typename Sig<decltype(F)>::Result;
    // Braced: the arguments are read left to right.
    std::tuple<decltype(AutoOf<A>::read(c, I))...> args{AutoOf<A>::read(c, I)...};
    if constexpr (std::is_void_v<R>) {
        Apply<F>(c, std::get<I>(std::move(args))...);
    } else {
        c.ret(AutoOf<R>::wrap(Apply<F>(c, std::get<I>(std::move(args))...)));
    }
}

// The generated handler of an adapted member.
template <auto F>
void Thunk(Call& c) {
    using P = typename Sig<decltype(F)>::Params;
    Run<F>(c, P{}, std::make_index_sequence<P::size>{});
}

}  // namespace k10::com::adapt
