// The expression engine through IDispatch, as a C++ client calls it, against the same terms
// evaluated by JScript's eval in the platform's script engine and by native C++ code.
//   (1) Compute of a fixed set of terms
//   (2) Value get of "2x^2+SIN(x)" with a VarSet
//   (3) Value let + get, what each sample of a chart drawing does
// and the cost of parsing a 10,000-character term. Prints times and ratios; asserts nothing.
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "clock.h"
#include "com/entry.h"
#include "com/latebound.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "jscript_host.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// Seconds per call of f: the best of three runs of enough calls to take a tenth of a second.
double PerCall(const std::function<double(long)>& f) {
    long n = 1;
    for (;;) {
        double t0 = bench::Seconds();
        volatile double sink = f(n);
        (void)sink;
        double t = bench::Seconds() - t0;
        if (t > 0.1) break;
        n *= t > 0.01 ? 4 : 16;
    }
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        double t0 = bench::Seconds();
        volatile double sink = f(n);
        (void)sink;
        best = std::min(best, (bench::Seconds() - t0) / static_cast<double>(n));
    }
    return best;
}

Ptr<IDispatch> Create(const GUID& clsid) {
    Ptr<IClassFactory> f;
    Ptr<IDispatch> d;
    if (FAILED(k10::com::GetClassObject(clsid, IID_IClassFactory, f.putVoid())) ||
        FAILED(f->CreateInstance(nullptr, IID_IDispatch, d.putVoid())))
        throw std::runtime_error("cannot create object");
    return d;
}

DISPID Id(IDispatch* d, const wchar_t* name) {
    DISPID id = k10::com::IdOfName(d, name);
    if (id == DISPID_UNKNOWN) throw std::runtime_error("no member");
    return id;
}

// One early-bound call by DISPID, the way a compiled client makes it.
double CallR8(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT n) {
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS dp{args, isPut ? &put : nullptr, n, isPut ? 1u : 0u};
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, isPut ? nullptr : &r, nullptr, nullptr);
    if (FAILED(hr)) throw std::runtime_error("call failed");
    double v = r.vt == VT_R8 ? r.dblVal : 0;
    VariantClear(&r);
    return v;
}

struct Term {
    const wchar_t* ours;
    const wchar_t* js;
    double (*native)();
};

const Term kTerms[] = {
    {L"2^3^2", L"Math.pow(Math.pow(2,3),2)", [] { return std::pow(std::pow(2.0, 3.0), 2.0); }},
    {L"1+2*3-4/5", L"1+2*3-4/5", [] { return 1 + 2 * 3 - 4 / 5.0; }},
    {L"SQR(16)+LOG(EXP(2))", L"Math.sqrt(16)+Math.log(Math.exp(2))", [] { return std::sqrt(16.0) + std::log(std::exp(2.0)); }},
    {L"SIN(1)*COS(2)+ATN1*4", L"Math.sin(1)*Math.cos(2)+Math.atan(1)*4",
        [] { return std::sin(1.0) * std::cos(2.0) + std::atan(1.0) * 4; }},
    {L"(|1-3|)*(2+5)/(7-1)", L"Math.abs(1-3)*(2+5)/(7-1)", [] { return std::fabs(1.0 - 3) * (2 + 5) / (7 - 1.0); }},
    {L"-2^2+TAN(1)", L"0-Math.pow(2,2)+Math.tan(1)", [] { return 0 - std::pow(2.0, 2.0) + std::tan(1.0); }},
};

void Report(const char* what, double ours, double js, double native) {
    std::printf("%-34s ours %9.3f us   jscript eval %9.3f us   native %9.4f us   jscript/ours %6.2f   ours/native %7.1f\n", what,
        ours * 1e6, js * 1e6, native * 1e6, js / ours, ours / native);
}

void Run() {
    const size_t nTerms = sizeof kTerms / sizeof kTerms[0];
    std::wstring jsTerms, jsCode;
    for (const Term& t : kTerms) jsTerms += std::wstring(jsTerms.empty() ? L"" : L",") + L"\"" + t.js + L"\"";
    jsCode = L"var T=[" + jsTerms +
             L"];\n"
             L"function compute(n){var s=0;for(var i=0;i<n;i++)for(var k=0;k<T.length;k++)s+=eval(T[k]);return s;}\n"
             L"function value(n){var x=1.5,s=0;for(var i=0;i<n;i++)s+=eval('2*x*x+Math.sin(x)');return s;}\n"
             L"function roundtrip(n){var s=0;for(var i=0;i<n;i++)s+=eval(String(i*0.001+0.5));return s;}\n"
             L"function longterm(t,n){var s=0;for(var i=0;i<n;i++)s+=eval(t);return s;}\n";
    bench::JScript js(jsCode);
    auto jsCall = [&](const wchar_t* fn, std::vector<Variant> args) {
        std::vector<VARIANT> raw;
        for (auto& a : args) raw.push_back(a.raw());
        return k10::com::InvokeByName(js.global(), fn, DISPATCH_METHOD, raw);
    };

    Ptr<IDispatch> global = Create(k10::frame::guids::kClsidGlobal);
    const DISPID compute = Id(global.get(), L"Compute");

    // (1) Compute
    std::vector<Variant> terms;
    for (const Term& t : kTerms) terms.emplace_back(t.ours);
    double ours1 = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i)
            for (auto& t : terms) s += CallR8(global.get(), compute, DISPATCH_METHOD, t.ptr(), 1);
        return s;
    }) / nTerms;
    double js1 = PerCall([&](long n) { return jsCall(L"compute", {Variant(int32_t(n))}).raw().dblVal; }) / nTerms;
    double native1 = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i)
            for (const Term& t : kTerms) s += t.native();
        return s;
    }) / nTerms;

    // (2) Value get with a VarSet
    Variant sets = k10::com::InvokeByName(global.get(), L"VarSets", DISPATCH_PROPERTYGET, {});
    Variant setV = k10::com::InvokeByName(sets.raw().pdispVal, L"Add", DISPATCH_METHOD, {});
    Variant name(L"x");
    Variant xv = k10::com::InvokeByName(setV.raw().pdispVal, L"Add", DISPATCH_METHOD, std::span<VARIANT>(name.ptr(), 1));
    Variant val(1.5);
    k10::com::InvokeByName(xv.raw().pdispVal, L"Value", DISPATCH_PROPERTYPUT, std::span<VARIANT>(val.ptr(), 1));
    Ptr<IDispatch> e = Create(k10::frame::guids::kClsidExpression);
    Variant term(L"2x^2+SIN(x)");
    k10::com::InvokeByName(e.get(), L"EString", DISPATCH_PROPERTYPUT, std::span<VARIANT>(term.ptr(), 1));
    k10::com::InvokeByName(e.get(), L"VarSet", DISPATCH_PROPERTYPUTREF, std::span<VARIANT>(setV.ptr(), 1));
    const DISPID value = DISPID_VALUE;
    double ours2 = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) s += CallR8(e.get(), value, DISPATCH_PROPERTYGET, nullptr, 0);
        return s;
    });
    double js2 = PerCall([&](long n) { return jsCall(L"value", {Variant(int32_t(n))}).raw().dblVal; });
    volatile double x = 1.5;
    double native2 = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) s += 2 * x * x + std::sin(x);
        return s;
    });

    // (3) Value let + get
    Ptr<IDispatch> rt = Create(k10::frame::guids::kClsidExpression);
    double ours3 = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            VARIANT v;
            v.vt = VT_R8;
            v.dblVal = i * 0.001 + 0.5;
            CallR8(rt.get(), value, DISPATCH_PROPERTYPUT, &v, 1);
            s += CallR8(rt.get(), value, DISPATCH_PROPERTYGET, nullptr, 0);
        }
        return s;
    });
    double js3 = PerCall([&](long n) { return jsCall(L"roundtrip", {Variant(int32_t(n))}).raw().dblVal; });
    double native3 = PerCall([&](long n) {
        double s = 0;
        wchar_t buf[32];
        for (long i = 0; i < n; ++i) {
            std::swprintf(buf, 32, L"%.15g", i * 0.001 + 0.5);
            s += std::wcstod(buf, nullptr);
        }
        return s;
    });

    std::printf("Expression engine benchmark (per evaluation)\n");
    Report("(1) Compute, 6 terms", ours1, js1, native1);
    Report("(2) Value get 2x^2+SIN(x)", ours2, js2, native2);
    Report("(3) Value let + get", ours3, js3, native3);

    // Parsing cost of long terms (quadratic in the length by the algorithm).
    for (const wchar_t* unit : {L"+1", L"+x", L"*(1-0)"}) {
        std::wstring longTerm = L"1";
        while (longTerm.size() < 10000) longTerm += unit;
        Variant t(longTerm);
        Ptr<IDispatch> le = Create(k10::frame::guids::kClsidExpression);
        double parse = PerCall([&](long n) {
            for (long i = 0; i < n; ++i)
                k10::com::InvokeByName(le.get(), L"EString", DISPATCH_PROPERTYPUT, std::span<VARIANT>(t.ptr(), 1));
            return 0.0;
        });
        k10::com::InvokeByName(le.get(), L"VarSet", DISPATCH_PROPERTYPUTREF, std::span<VARIANT>(setV.ptr(), 1));
        double eval = PerCall([&](long n) {
            double s = 0;
            for (long i = 0; i < n; ++i) s += CallR8(le.get(), value, DISPATCH_PROPERTYGET, nullptr, 0);
            return s;
        });
        std::wstring jsTerm = longTerm;
        Variant jt(jsTerm);
        double jsLong = 0;
        if (std::wstring(unit) != L"+x") {
            jsLong = PerCall([&](long n) {
                Variant cnt{static_cast<int32_t>(n)};
                VARIANT a[2] = {jt.raw(), cnt.raw()};
                return k10::com::InvokeByName(js.global(), L"longterm", DISPATCH_METHOD, a).raw().dblVal;
            });
        }
        std::printf("10,000-character term 1%ls%ls...: parse %8.2f ms, evaluate %8.3f ms", unit, unit, parse * 1e3, eval * 1e3);
        if (jsLong > 0) std::printf(", jscript eval %8.3f ms", jsLong * 1e3);
        std::printf("\n");
    }
    k10::com::InvokeByName(setV.raw().pdispVal, L"Delete", DISPATCH_METHOD, {});
}

}  // namespace

int main() {
    OleInitialize(nullptr);
    int rc = 0;
    try {
        Run();
    } catch (const k10::com::Error& e) {
        std::fprintf(stderr, "expr_bench: %ls\n", e.description.c_str());
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "expr_bench: %s\n", e.what());
        rc = 1;
    }
    k10::frame::UnloadLibrary();
    OleUninitialize();
    return rc;
}
