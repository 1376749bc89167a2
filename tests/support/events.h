// Events as a client receives them: a sink connected to an object's event interface, recording
// each event in the types the library declares it with (com::Event<kId, Types...>).
//
//   struct ChartSink : EventSink {
//       EventLog<chart::Chart::NewPointEvent, std::pair<double, double>> points{*this};
//   };
//   Connected<ChartSink> sink(chart, guids::kEventsChart);
//   ... sink->points.size(), sink->points[0].first; sink->points.onEvent = [&] { ... };
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>
#include "com/event.h"
#include "com/ptr.h"
#include "support/client_dispatch.h"

namespace k10::test {

// Connects a sink to an object's event interface for the lifetime of the connection.
class Connection {
public:
    Connection(IDispatch* source, const IID& events, IDispatch* sink) {
        com::Ptr<IConnectionPointContainer> cpc;
        source->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid());
        if (cpc) cpc->FindConnectionPoint(events, cp_.put());
        if (cp_) ok = SUCCEEDED(cp_->Advise(sink, &cookie_));
    }
    ~Connection() {
        if (ok) cp_->Unadvise(cookie_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok = false;

private:
    com::Ptr<IConnectionPoint> cp_;
    DWORD cookie_ = 0;
};

namespace events {

// How a declared parameter type arrives and what a log keeps of it: a text as std::wstring, an
// in/out parameter as the value it arrived with.
template <class T>
using Kept = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::wstring_view>, std::wstring, std::remove_cvref_t<T>>;

template <class T>
constexpr VARTYPE VtOf() {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::wstring_view>) return VT_BSTR;
    else if constexpr (std::is_same_v<V, bool>) return VT_BOOL;
    else if constexpr (std::is_same_v<V, double>) return VT_R8;
    else if constexpr (std::is_same_v<V, float>) return VT_R4;
    else if constexpr (std::is_same_v<V, int32_t> || std::is_enum_v<V>) return VT_I4;
    else static_assert(!sizeof(T), "no event parameter of this type");
}

// The argument as the declared type, false when it arrived as another.
template <class T>
bool Read(const VARIANT& v, Kept<T>& out) {
    constexpr VARTYPE vt = VtOf<T>();
    constexpr bool inOut = com::event::kInOut<T>;
    if (v.vt != (inOut ? VT_BYREF | vt : vt)) return false;
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::wstring_view>) out.assign(v.bstrVal, SysStringLen(v.bstrVal));
    else if constexpr (std::is_same_v<V, bool>) out = (inOut ? *v.pboolVal : v.boolVal) != VARIANT_FALSE;
    else if constexpr (std::is_same_v<V, double>) out = inOut ? *v.pdblVal : v.dblVal;
    else if constexpr (std::is_same_v<V, float>) out = inOut ? *v.pfltVal : v.fltVal;
    else out = static_cast<V>(inOut ? *v.plVal : v.lVal);
    return true;
}

template <class E>
struct Declared;
template <DISPID Id, class... A>
struct Declared<com::Event<Id, A...>> {
    using Arguments = std::tuple<Kept<A>...>;
    // The arguments in declaration order (rgvarg holds them last first); false when their count
    // or a type differs from the declaration.
    static bool Read(const DISPPARAMS& dp, Arguments& out) {
        if (dp.cArgs != sizeof...(A)) return false;
        return ReadAll(dp, out, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    static bool ReadAll(const DISPPARAMS& dp, Arguments& out, std::index_sequence<I...>) {
        return (
            events::Read<std::tuple_element_t<I, std::tuple<A...>>>(dp.rgvarg[sizeof...(A) - 1 - I], std::get<I>(out)) && ...);
    }
};

}  // namespace events

// A handler run for each recorded event: given the record, or nothing.
template <class Record>
class Handler {
public:
    Handler& operator=(std::nullptr_t) {
        run_ = nullptr;
        return *this;
    }
    template <class F>
    Handler& operator=(F f) {
        if constexpr (std::is_invocable_v<F&, const Record&>) run_ = std::move(f);
        else run_ = [f = std::move(f)](const Record&) mutable { f(); };
        return *this;
    }
    void operator()(const Record& r) const {
        if (run_) run_(r);
    }

private:
    std::function<void(const Record&)> run_;
};

class EventSink;

namespace events {
class Log {
public:
    virtual ~Log() = default;
    // S_FALSE when the event is not this log's.
    virtual HRESULT take(DISPID id, const DISPPARAMS& dp) = 0;
};
}  // namespace events

// A sink of an event interface: every event goes to the log of its id (EventLog); an event with
// no log, or whose arguments are not the declared ones, is refused and recorded nowhere.
class EventSink : public ClientDispatch {
public:
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        for (events::Log* log : logs_)
            if (HRESULT hr = log->take(id, *dp); hr != S_FALSE) return hr;
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    template <class E, class Record>
    friend class EventLog;
    std::vector<events::Log*> logs_;
};

// The events E a sink received, in order: each as a Record made from its arguments in
// declaration order (by default a tuple of the declared types); onEvent runs after each.
template <class E, class Record = typename events::Declared<E>::Arguments>
class EventLog : public std::vector<Record>, private events::Log {
public:
    explicit EventLog(EventSink& sink) { sink.logs_.push_back(this); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    Handler<Record> onEvent;

private:
    HRESULT take(DISPID id, const DISPPARAMS& dp) override {
        if (id != E::id) return S_FALSE;
        typename events::Declared<E>::Arguments args;
        if (!events::Declared<E>::Read(dp, args)) return DISP_E_TYPEMISMATCH;
        this->push_back(std::apply([](auto&... a) { return Record{std::move(a)...}; }, args));
        const Record last = this->back();  // a handler may raise more events, and the log grow
        onEvent(last);
        return S_OK;
    }
};

// A new Sink connected to an object's event interface for the lifetime of this object.
template <class Sink>
class Connected {
public:
    Connected(IDispatch* source, const IID& events)
        : sink_(com::Ptr<Sink>::adopt(new Sink)), connection_(source, events, sink_.get()), ok(connection_.ok) {}
    Sink* operator->() const { return sink_.get(); }
    Sink* get() const { return sink_.get(); }

private:
    com::Ptr<Sink> sink_;
    Connection connection_;

public:
    const bool ok;
};

}  // namespace k10::test
