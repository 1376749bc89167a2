// Member adaptors: a table entry from the C++ signature of a class method or free function.
// The declared parameter and result types come from com/autotype.h, the handler is generated.
//
//   Get<&Variable::Name>(L"Name", idName, L"help"),
//   Let<&Variable::SetName>(L"Name", idName, L"help"),             // the new value "RHS" implied
//   Get<&Probe::Label>(L"Label", idLabel, {{L"Index"}}, L"help"),  // index parameters
//   Method<&VarSets::Add>(L"Add", idAdd, {{L"Name"}, {L"Count", pOptional, dInt(1)}}, L"help"),
//   Method<&ChartCount>(L"ChartCount", libid::ChartCount, L"help"),  // free function
//   Property<&List::Item, &List::SetItem>(L"Item", idItem, {{L"Index"}}, L"help"),  // get and let
//   Property<&Chart::varSet, &Chart::SetVarSet, Kind::Set>(L"VarSet", idVarSet, L"help", L"set's help"),
//
// One ParamSpec per parameter of the signature (a leading com::Call& parameter receives the call and
// is not declared); a different count throws std::logic_error naming the member when the table
// is built. Parameter arrays, in/out arguments, typed arrays, dates and arguments as the caller
// passed them have their own signature types (com/typed.h).
#pragma once
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include "com/autotype.h"
#include "com/signature.h"
#include "com/slot.h"
#include "com/quick.h"
#include "com/typed.h"

namespace k10::com {

// A parameter as the table names it; its type follows from the signature.
struct ParamSpec {
    const wchar_t* name;
    uint8_t flags = pIn;
    Default def{};
};
using ParamSpecs = std::initializer_list<ParamSpec>;

namespace adapt {

[[noreturn]] inline void ArityMismatch(const wchar_t* member, size_t specs, size_t params) {
    std::string name;
    for (const wchar_t* p = member; *p; ++p) name += static_cast<char>(*p);
    throw std::logic_error("member " + name + ": " + std::to_string(specs) + " parameter(s) in the table, " +
                           std::to_string(params) + " in the signature");
}

[[noreturn]] inline void ByReferenceMismatch(const wchar_t* member, const wchar_t* param) {
    std::string text;
    for (const wchar_t* p : {member, L": parameter ", param, L" is by reference in the table but not in the signature"})
        for (; *p; ++p) text += static_cast<char>(*p);
    throw std::logic_error(text);
}

template <class... A>
std::vector<Param> Declare(const wchar_t* member, ParamSpecs specs, List<A...>, bool putValue) {
    const size_t named = sizeof...(A) - (putValue ? 1 : 0);
    if (specs.size() != named) ArityMismatch(member, specs.size(), named);
    const std::array<Type, sizeof...(A)> types{AutoOf<A>::type...};
    const std::array<uint8_t, sizeof...(A)> flags{AutoOf<A>::flags...};
    std::vector<Param> out;
    size_t k = 0;
    for (const ParamSpec& s : specs) {
        // Passing by reference is the signature's (InOut<T>, ArrayArg, ParamArray): the vtable
        // slot is generated from it.
        if ((s.flags & ~flags[k]) & (pInOut | pParamArray)) ByReferenceMismatch(member, s.name);
        out.push_back({s.name, types[k], static_cast<uint8_t>(s.flags | flags[k]), s.def});
        ++k;
    }
    if (putValue) out.push_back({L"RHS", types[k], flags[k], {}});
    return out;
}

template <class R>
constexpr Type ResultType() {
    if constexpr (std::is_void_v<R>) return tVoid;
    else return AutoOf<R>::type;
}

// The typed quick handler (com/quick.h) of a member of plain value types, else nullptr.
template <auto F, class... A>
QuickHandler QuickOf(List<A...>) {
    using S = Sig<decltype(F)>;
    if constexpr (!S::takesCall && quick::PlainResult<typename S::Result> && (quick::Plain<A> && ...))
        return &quick::Handler<typename S::Self, F, typename S::Result, A...>;
    else return nullptr;
}

template <auto F, Kind K>
Member Make(const wchar_t* name, DISPID id, ParamSpecs specs, const wchar_t* help, uint16_t flags) {
    using S = Sig<decltype(F)>;
    constexpr bool put = K == Kind::Let || K == Kind::Set;
    if (put && S::Params::size == 0) ArityMismatch(name, specs.size(), 0);
    Member m{name, id, K, ResultType<typename S::Result>(), Declare(name, specs, typename S::Params{}, put), &Thunk<F>, help,
        flags, slot::For<F, K>()};
    // By reference, parameter arrays and arrays read in place go the table's way.
    bool plain = K != Kind::Set;
    for (const Param& p : m.params) plain = plain && !(p.flags & (pInOut | pParamArray | pReadInPlace));
    if (plain) m.quick = QuickOf<F>(typename S::Params{});
    return m;
}

}  // namespace adapt

// A method; params name the signature's parameters.
template <auto F>
Member Method(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return adapt::Make<F, Kind::Method>(name, id, params, help, flags);
}
template <auto F>
Member Method(const wchar_t* name, DISPID id, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return adapt::Make<F, Kind::Method>(name, id, {}, help, flags);
}

// A property read; params are its index parameters.
template <auto F>
Member Get(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return adapt::Make<F, Kind::Get>(name, id, params, help, flags);
}
template <auto F>
Member Get(const wchar_t* name, DISPID id, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return adapt::Make<F, Kind::Get>(name, id, {}, help, flags);
}

// A property assignment of a value (Let) or an object reference (Set): params are the index
// parameters, the signature's last parameter is the new value.
template <auto F>
Member Let(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help = nullptr, uint16_t flags = 0) {
    static_assert(std::is_void_v<typename adapt::Sig<decltype(F)>::Result>, "a property assignment returns nothing");
    return adapt::Make<F, Kind::Let>(name, id, params, help, flags);
}
template <auto F>
Member Let(const wchar_t* name, DISPID id, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return Let<F>(name, id, ParamSpecs{}, help, flags);
}
template <auto F>
Member Set(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help = nullptr, uint16_t flags = 0) {
    static_assert(std::is_void_v<typename adapt::Sig<decltype(F)>::Result>, "a property assignment returns nothing");
    return adapt::Make<F, Kind::Set>(name, id, params, help, flags);
}
template <auto F>
Member Set(const wchar_t* name, DISPID id, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return Set<F>(name, id, ParamSpecs{}, help, flags);
}

// A property's get and let (Kind::Let) or set (Kind::Set) as one entry: the name, DISPID, index
// parameters and flags are the get's; the put takes the index parameters and then its new value.
// The put's help is optional (a put may leave its help to the get).
template <auto G, auto P, Kind K = Kind::Let>
MemberPair Property(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help, const wchar_t* putHelp,
    uint16_t flags = 0) {
    static_assert(K == Kind::Let || K == Kind::Set, "a property's put is a let or a set");
    static_assert(std::is_void_v<typename adapt::Sig<decltype(P)>::Result>, "a property assignment returns nothing");
    return {adapt::Make<G, Kind::Get>(name, id, params, help, flags), adapt::Make<P, K>(name, id, params, putHelp, flags)};
}
template <auto G, auto P, Kind K = Kind::Let>
MemberPair Property(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return Property<G, P, K>(name, id, params, help, nullptr, flags);
}
template <auto G, auto P, Kind K = Kind::Let>
MemberPair Property(const wchar_t* name, DISPID id, const wchar_t* help, const wchar_t* putHelp, uint16_t flags = 0) {
    return Property<G, P, K>(name, id, ParamSpecs{}, help, putHelp, flags);
}
template <auto G, auto P, Kind K = Kind::Let>
MemberPair Property(const wchar_t* name, DISPID id, const wchar_t* help = nullptr, uint16_t flags = 0) {
    return Property<G, P, K>(name, id, ParamSpecs{}, help, nullptr, flags);
}

// The Global (G) and Library (L) forms of one library function, a method: one name and DISPID;
// each form its own parameters (onLibrary: the same as onGlobal when left out) and, where they
// differ, its own help.
struct TwinHelp {
    const wchar_t* onGlobal;
    const wchar_t* onLibrary;
};
template <auto G, auto L = G>
MemberPair Twins(const wchar_t* name, DISPID id, ParamSpecs onGlobal, ParamSpecs onLibrary, TwinHelp help, uint16_t flags = 0) {
    return {adapt::Make<G, Kind::Method>(name, id, onGlobal, help.onGlobal, flags | mGlobalOnly),
        adapt::Make<L, Kind::Method>(name, id, onLibrary, help.onLibrary, flags | mLibraryOnly)};
}
template <auto G, auto L = G>
MemberPair Twins(const wchar_t* name, DISPID id, ParamSpecs onGlobal, ParamSpecs onLibrary, const wchar_t* help,
    uint16_t flags = 0) {
    return Twins<G, L>(name, id, onGlobal, onLibrary, TwinHelp{help, help}, flags);
}
template <auto G, auto L = G>
MemberPair Twins(const wchar_t* name, DISPID id, ParamSpecs params, const wchar_t* help, uint16_t flags = 0) {
    return Twins<G, L>(name, id, params, params, help, flags);
}

}  // namespace k10::com
