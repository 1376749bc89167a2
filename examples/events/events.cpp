// Events in C++: a Counter and a Chart of the registered library, created from their CLSIDs and
// called early bound through the DISPIDs of the generated header korvel10.h; their events
// reach small sinks advised on the objects' connection points. The chart's NewPoint handler
// calls back into the chart (AbortDraw) to end an entry early. Exit status 0 on success.
#include <windows.h>
#include <ocidl.h>
// clang-format off
#include <initguid.h>  // defines the header's GUIDs in this file
// clang-format on
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include "korvel10.h"

namespace {

// An owned COM pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** put() { return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// An owned VARIANT.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    Var(double d) : Var() {
        v.vt = VT_R8;
        v.dblVal = d;
    }
    Var(long n) : Var() {
        v.vt = VT_I4;
        v.lVal = n;
    }
    Var(const wchar_t* s) : Var() {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(s);
    }
    Var(IDispatch* d) : Var() {
        v.vt = VT_DISPATCH;
        v.pdispVal = d;
        if (d) d->AddRef();
    }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
    ~Var() { VariantClear(&v); }
    IDispatch* object() const {
        if (v.vt != VT_DISPATCH || !v.pdispVal) throw std::runtime_error("an object was expected");
        return v.pdispVal;
    }
};

// Calls a member through IDispatch::Invoke by its DISPID with the arguments in declaration order; a failure becomes an
// exception with the library's description.
void Call(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT*> args = {}, VARIANT* result = nullptr) {
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(**it);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    EXCEPINFO ei{};
    HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result, &ei, nullptr);
    std::wstring what = ei.bstrDescription ? ei.bstrDescription : L"";
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    if (FAILED(hr)) {
        char buf[300];
        std::snprintf(buf, sizeof buf, "call %ld failed: 0x%08lx %ls", static_cast<long>(id),
            static_cast<unsigned long>(hr == DISP_E_EXCEPTION ? ei.scode : hr), what.c_str());
        throw std::runtime_error(buf);
    }
}

Ref<IDispatch> Create(REFCLSID clsid, REFIID iid) {
    Ref<IDispatch> d;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, d.putVoid())))
        throw std::runtime_error("the library's class cannot be created: is it registered (make build)?");
    return d;
}

// A sink: IDispatch whose Invoke hands each event to OnEvent. It lives on the stack of main and
// counts its references only to show that the source released them all.
class Sink : public IDispatch {
public:
    explicit Sink(REFIID events) : events_(events) {}
    virtual ~Sink() = default;
    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, events_)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return ++refs_; }
    ULONG __stdcall Release() override { return --refs_; }
    HRESULT __stdcall GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT __stdcall Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        // Arguments arrive last first: argument i of the declaration is rgvarg[cArgs - 1 - i].
        std::vector<VARIANT*> args;
        for (UINT i = p->cArgs; i > 0; --i) args.push_back(&p->rgvarg[i - 1]);
        OnEvent(id, args);
        return S_OK;
    }
    ULONG refs() const { return refs_; }

protected:
    virtual void OnEvent(DISPID id, const std::vector<VARIANT*>& args) = 0;

private:
    IID events_;
    ULONG refs_ = 0;
};

// Advises a sink on an object's connection point for as long as it lives.
class Connection {
public:
    Connection(IDispatch* source, REFIID events, Sink& sink) {
        Ref<IConnectionPointContainer> cpc;
        if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid())) ||
            FAILED(cpc->FindConnectionPoint(events, point_.put())) || FAILED(point_->Advise(&sink, &cookie_)))
            throw std::runtime_error("cannot connect to the events");
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { point_->Unadvise(cookie_); }

private:
    Ref<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

class CounterSink : public Sink {
public:
    CounterSink() : Sink(DIID_Korvel10_CounterEvents) {}

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_CounterEvents_ValueChanged && args.size() == 2)
            std::printf("  ValueChanged: %ld -> %ld\n", args[1]->lVal, args[0]->lVal);
    }
};

class ChartSink : public Sink {
public:
    explicit ChartSink(IDispatch* chart) : Sink(DIID_Korvel10_ChartEvents), chart_(chart) {}
    int points = 0;

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_ChartEvents_NewFnc && args.size() == 6) {
            std::printf("  NewFnc: %ls from x = %g to %g in steps of %g\n", args[0]->bstrVal, args[2]->dblVal, args[1]->dblVal,
                args[5]->dblVal);
            entry_ = 0;
            abortAfter_ = std::wstring(args[0]->bstrVal).find(L'^') != std::wstring::npos ? 4 : -1;
        } else if (id == K10_DISPID_ChartEvents_NewPoint && args.size() == 2) {
            ++points;
            if (++entry_ <= 3) std::printf("    NewPoint (%g, %.4f)\n", args[0]->dblVal, args[1]->dblVal);
            if (entry_ == abortAfter_) {
                std::printf("    ... AbortDraw after %d points of this entry\n", entry_);
                Call(chart_, K10_DISPID_Chart_AbortDraw, DISPATCH_METHOD);
            }
        }
    }

private:
    IDispatch* chart_;
    int entry_ = 0, abortAfter_ = -1;
};

void CounterDemo() {
    std::printf("Counter (CLSID_Korvel10_Counter), its ValueChanged event:\n");
    Ref<IDispatch> counter = Create(CLSID_Korvel10_Counter, DIID_Korvel10_Counter);
    CounterSink sink;
    {
        Connection c(counter.get(), DIID_Korvel10_CounterEvents, sink);
        Var ten(10L), three(3L), value;
        Call(counter.get(), K10_DISPID_Counter_Value, DISPATCH_PROPERTYPUT, {&ten.v});
        Call(counter.get(), K10_DISPID_Counter_Increment, DISPATCH_METHOD, {&three.v});
        Call(counter.get(), K10_DISPID_Counter_Decrement, DISPATCH_METHOD);  // by the default 1
        Call(counter.get(), K10_DISPID_Counter_Value, DISPATCH_PROPERTYGET, {}, &value.v);
        std::printf("  Value is now %ld\n", value.v.lVal);
    }
    if (sink.refs() != 0) throw std::runtime_error("the counter kept a reference to the sink");
}

void ChartDemo() {
    std::printf("Chart: NewFnc per entry, NewPoint per sample, AbortDraw from a handler:\n");
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    Var charts, sets, chart, set, entries;
    Call(global.get(), K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global.get(), K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var chartName(L"events demo"), setName(L"events demo");
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&chartName.v}, &chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&setName.v}, &set.v);
    Var setRef(set.object());
    Call(chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Call(chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);

    struct Entry {
        const wchar_t* name;
        const wchar_t* term;
    };
    for (Entry e : {Entry{L"sine", L"SIN(x)"}, Entry{L"parabola", L"x^2/4-1"}}) {
        Var name(e.name), entry, expression, term(e.term);
        Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&name.v}, &entry.v);
        Call(entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
        Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&term.v});
        Var xLow(-3.0), xHigh(3.0), yLow(-1.5), yHigh(1.5), step(0.5);
        Call(entry.object(), K10_DISPID_FncInfo_XLow, DISPATCH_PROPERTYPUT, {&xLow.v});
        Call(entry.object(), K10_DISPID_FncInfo_XHigh, DISPATCH_PROPERTYPUT, {&xHigh.v});
        Call(entry.object(), K10_DISPID_FncInfo_YLow, DISPATCH_PROPERTYPUT, {&yLow.v});
        Call(entry.object(), K10_DISPID_FncInfo_YHigh, DISPATCH_PROPERTYPUT, {&yHigh.v});
        Call(entry.object(), K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&step.v});
    }
    ChartSink sink(chart.object());
    {
        Connection c(chart.object(), DIID_Korvel10_ChartEvents, sink);
        Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
    }
    std::printf("  Draw plotted %d points in all\n", sink.points);
    Call(chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
    if (sink.refs() != 0) throw std::runtime_error("the chart kept a reference to the sink");
}

}  // namespace

int main() {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int rc = 0;
    try {
        CounterDemo();
        ChartDemo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "events: %s\n", e.what());
        rc = 1;
    }
    CoUninitialize();
    return rc;
}
