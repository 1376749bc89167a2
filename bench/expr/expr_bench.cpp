// The expression engine through IDispatch, as a C++ client calls it, against the same terms
// evaluated by JScript's eval in the platform's script engine and by native C++ code.
//   (1) Compute of a fixed set of terms, whole numbers, and (2) of terms with decimals
//   (3) Value get of "2x^2+SIN(x)" with a VarSet
//   (4) Value let + get of one expression
//   (5) a chart point: x set through its variable in a VarSet, then the function read
// then (3) and (5) once more side by side with native code (rounds alternating, medians), with
// their goals (and (3) beside native code that takes SIN from the library's own arithmetic), and
// the let of x alone against a call of the least member (Count of the set),
// and then the growth of the parse: terms of 1,000 to 4,000,000 characters (a flat chain, nested
// sums, nested functions, brackets around the whole), with the exponent of the growth between
// sizes (1 is linear, 2 quadratic). Prints times and ratios; asserts nothing.
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "clock.h"
#include "sidebyside.h"
#include "com/entry.h"
#include "com/latebound.h"
#include "com/object.h"
#include "expr/expression.h"
#include "expr/term_arith.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "jscript_host.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// Seconds per call of f: the best of three runs of enough calls to take a tenth of a second.
double PerCall(const std::function<double(long)>& f) {
    // The batch grows until one run lasts more than 0.1 s: by 16 while a run takes 10 ms or less,
    // then by 4. At 1 us a call it goes 1, 16, 256, 4096 (4 ms), 65,536 (66 ms) and stops at
    // 262,144 (0.26 s).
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

// One early-bound call by DISPID, the way a compiled client makes it; the HRESULT in hr.
double CallR8(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT n, HRESULT* hr = nullptr) {
    // IDispatch wants the new value of a property put as a named argument with the id
    // DISPID_PROPERTYPUT, hence the count of 1; gets and method calls pass only positional
    // arguments.
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS dp{args, isPut ? &put : nullptr, n, isPut ? 1u : 0u};
    VARIANT r;
    VariantInit(&r);
    EXCEPINFO ei{};
    HRESULT h = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, isPut ? nullptr : &r, &ei, nullptr);
    // The three strings of the exception record belong to the caller, who must free them. scode
    // then replaces the general DISP_E_EXCEPTION, so that ParseGrowth can print the actual error
    // number.
    if (h == DISP_E_EXCEPTION) {
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
        h = ei.scode;
    }
    if (hr) *hr = h;
    else if (FAILED(h)) throw std::runtime_error("call failed");
    // Only a VT_R8 result is read, as dblVal shares its bytes with the other members of the
    // VARIANT; a result of another type counts as 0. VariantClear then frees whatever string or
    // object came back.
    double v = r.vt == VT_R8 ? r.dblVal : 0;
    VariantClear(&r);
    return v;
}

struct Term {
    const wchar_t* ours;
    const wchar_t* js;
    double (*native)();
};

// The peers spell out the reading of each term: powers group from the left, so 2^3^2 is (2^3)^2 =
// 64 and not 2^9 = 512, and a leading minus applies after the power, so -2^2 is -4. The native
// versions put a double into each division, because 4 / 5 in whole numbers would be 0.
const Term kTerms[] = {
    {L"2^3^2", L"Math.pow(Math.pow(2,3),2)", [] { return std::pow(std::pow(2.0, 3.0), 2.0); }},
    {L"1+2*3-4/5", L"1+2*3-4/5", [] { return 1 + 2 * 3 - 4 / 5.0; }},
    {L"SQR(16)+LOG(EXP(2))", L"Math.sqrt(16)+Math.log(Math.exp(2))", [] { return std::sqrt(16.0) + std::log(std::exp(2.0)); }},
    {L"SIN(1)*COS(2)+ATN1*4", L"Math.sin(1)*Math.cos(2)+Math.atan(1)*4",
        [] { return std::sin(1.0) * std::cos(2.0) + std::atan(1.0) * 4; }},
    {L"(|1-3|)*(2+5)/(7-1)", L"Math.abs(1-3)*(2+5)/(7-1)", [] { return std::fabs(1.0 - 3) * (2 + 5) / (7 - 1.0); }},
    {L"-2^2+TAN(1)", L"0-Math.pow(2,2)+Math.tan(1)", [] { return 0 - std::pow(2.0, 2.0) + std::tan(1.0); }},
};

// Terms with decimals; ours are written with the locale's separator when it is a comma.
const Term kDecimals[] = {
    {L"1.5*2.25+0.125", L"1.5*2.25+0.125", [] { return 1.5 * 2.25 + 0.125; }},
    {L"3.75/1.5-0.5^2", L"3.75/1.5-Math.pow(0.5,2)", [] { return 3.75 / 1.5 - std::pow(0.5, 2.0); }},
    {L"SIN(0.5)+COS(1.25)*2.5", L"Math.sin(0.5)+Math.cos(1.25)*2.5", [] { return std::sin(0.5) + std::cos(1.25) * 2.5; }},
    {L"(|0.3-1.7|)*SQR(6.25)", L"Math.abs(0.3-1.7)*Math.sqrt(6.25)", [] { return std::fabs(0.3 - 1.7) * std::sqrt(6.25); }},
};

// Takes seconds per evaluation and prints microseconds. The two ratios point opposite ways: with 2
// us for ours, 5 us for eval and 0.01 us native, jscript/ours is 2.50 (ours is faster) and
// ours/native is 200.0 (ours is slower).
void Report(const char* what, double ours, double js, double native) {
    std::printf("%-34s ours %9.3f us   jscript eval %9.3f us   native %9.4f us   jscript/ours %6.2f   ours/native %7.1f\n", what,
        ours * 1e6, js * 1e6, native * 1e6, js / ours, ours / native);
}

// Turns each point into the first character of the user's decimal separator: with a comma,
// 1.5*2.25 becomes 1,5*2,25. Terms for JScript must not pass through here, because its source
// takes a point in every locale.
std::wstring Localized(std::wstring s) {
    wchar_t sep[4] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 4);
    for (wchar_t& c : s)
        if (c == L'.') c = sep[0];
    return s;
}

// Holds what the three sections share: the script host, the library's global object and one
// variable set with the variable x, all built by the constructor. Each section makes its own
// Expression and sets x itself where it needs a certain value, so none depends on another having
// run first.
class Bench {
public:
    Bench();
    void PerEvaluation();
    void AgainstNative();
    void ParseGrowth();
    // Runs before the members are destroyed, so set_ still holds the object when its Delete is
    // called.
    ~Bench() { k10::com::InvokeByName(set_.raw().pdispVal, L"Delete", DISPATCH_METHOD, {}); }

private:
    Variant Js(const wchar_t* fn, std::vector<Variant> args) {
        std::vector<VARIANT> raw;
        for (auto& a : args) raw.push_back(a.raw());
        return k10::com::InvokeByName(js_->global(), fn, DISPATCH_METHOD, raw);
    }
    double ComputeEach(const Term* terms, size_t n, const wchar_t* jsFunction, const char* what);

    std::unique_ptr<bench::JScript> js_;
    Ptr<IDispatch> global_;
    DISPID compute_;
    Variant set_, x_;
};

Bench::Bench() {
    std::wstring jsTerms, jsDecimals;
    // The terms go between quotes as they stand, which works only while none of them contains a
    // quote or a backslash.
    for (const Term& t : kTerms) jsTerms += std::wstring(jsTerms.empty() ? L"" : L",") + L"\"" + t.js + L"\"";
    for (const Term& t : kDecimals) jsDecimals += std::wstring(jsDecimals.empty() ? L"" : L",") + L"\"" + t.js + L"\"";
    js_ = std::make_unique<bench::JScript>(
        L"var T=[" + jsTerms + L"], D=[" + jsDecimals +
        L"];\n"
        L"function compute(n){var s=0;for(var i=0;i<n;i++)for(var k=0;k<T.length;k++)s+=eval(T[k]);return s;}\n"
        L"function decimals(n){var s=0;for(var i=0;i<n;i++)for(var k=0;k<D.length;k++)s+=eval(D[k]);return s;}\n"
        L"function value(n){var x=1.5,s=0;for(var i=0;i<n;i++)s+=eval('2*x*x+Math.sin(x)');return s;}\n"
        L"function roundtrip(n){var s=0;for(var i=0;i<n;i++)s+=eval(String(i*0.001+0.5));return s;}\n"
        L"function chartpoint(n){var s=0,x;for(var i=0;i<n;i++){x=i*0.001-0.5;s+=eval('2*x*x+Math.sin(x)');}return s;}\n"
        L"function longterm(t,n){var s=0;for(var i=0;i<n;i++)s+=eval(t);return s;}\n");
    global_ = Create(k10::frame::guids::kClsidGlobal);
    compute_ = Id(global_.get(), L"Compute");
    Variant sets = k10::com::InvokeByName(global_.get(), L"VarSets", DISPATCH_PROPERTYGET, {});
    set_ = k10::com::InvokeByName(sets.raw().pdispVal, L"Add", DISPATCH_METHOD, {});
    Variant name(L"x");
    x_ = k10::com::InvokeByName(set_.raw().pdispVal, L"Add", DISPATCH_METHOD, std::span<VARIANT>(name.ptr(), 1));
}

double Bench::ComputeEach(const Term* terms, size_t n, const wchar_t* jsFunction, const char* what) {
    // The texts are localised and stored before timing starts, so the loop measures Compute alone.
    // A batch of k runs the whole table k times, and dividing by n gives the time per term: 12 us
    // for a pass over 6 terms is reported as 2 us.
    std::vector<Variant> texts;
    for (size_t i = 0; i < n; ++i) texts.emplace_back(Localized(terms[i].ours));
    double ours = PerCall([&](long k) {
        double s = 0;
        for (long i = 0; i < k; ++i)
            for (auto& t : texts) s += CallR8(global_.get(), compute_, DISPATCH_METHOD, t.ptr(), 1);
        return s;
    }) / static_cast<double>(n);
    double js = PerCall([&](long k) { return Js(jsFunction, {Variant(int32_t(k))}).raw().dblVal; }) / static_cast<double>(n);
    double native = PerCall([&](long k) {
        double s = 0;
        for (long i = 0; i < k; ++i)
            for (size_t j = 0; j < n; ++j) s += terms[j].native();
        return s;
    }) / static_cast<double>(n);
    Report(what, ours, js, native);
    return ours;
}

void Bench::PerEvaluation() {
    std::printf("Expression engine benchmark (per evaluation)\n");
    ComputeEach(kTerms, std::size(kTerms), L"compute", "(1) Compute, 6 terms");
    ComputeEach(kDecimals, std::size(kDecimals), L"decimals", "(2) Compute, 4 terms with decimals");

    const DISPID value = DISPID_VALUE;
    Variant val(1.5);
    // x must be 1.5 here, the value written into the JScript function and the native loop: all
    // three then compute 4.5 + sin(1.5), about 5.497.
    k10::com::InvokeByName(x_.raw().pdispVal, L"Value", DISPATCH_PROPERTYPUT, std::span<VARIANT>(val.ptr(), 1));
    Ptr<IDispatch> f = Create(k10::frame::guids::kClsidExpression);
    Variant term(L"2x^2+SIN(x)");
    k10::com::InvokeByName(f.get(), L"EString", DISPATCH_PROPERTYPUT, std::span<VARIANT>(term.ptr(), 1));
    // The set is attached by reference, which is what lets section (5) change x through x_ and
    // read the new result from f without touching f again.
    k10::com::InvokeByName(f.get(), L"VarSet", DISPATCH_PROPERTYPUTREF, std::span<VARIANT>(set_.ptr(), 1));
    double ours = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) s += CallR8(f.get(), value, DISPATCH_PROPERTYGET, nullptr, 0);
        return s;
    });
    double js = PerCall([&](long n) { return Js(L"value", {Variant(int32_t(n))}).raw().dblVal; });
    // volatile forces a fresh load of x in each pass; with a constant the compiler could work out
    // the term beforehand and the native time would mean little.
    volatile double xv = 1.5;
    double native = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) s += 2 * xv * xv + std::sin(xv);
        return s;
    });
    Report("(3) Value get 2x^2+SIN(x)", ours, js, native);

    Ptr<IDispatch> rt = Create(k10::frame::guids::kClsidExpression);
    // rt gets no EString and no VarSet: each pass puts a number as its value and reads it back.
    // The peers model this as number to text to number, JScript with String and eval, native code
    // with swprintf and wcstod.
    ours = PerCall([&](long n) {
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
    js = PerCall([&](long n) { return Js(L"roundtrip", {Variant(int32_t(n))}).raw().dblVal; });
    native = PerCall([&](long n) {
        double s = 0;
        wchar_t buf[32];
        for (long i = 0; i < n; ++i) {
            std::swprintf(buf, 32, L"%.15g", i * 0.001 + 0.5);
            s += std::wcstod(buf, nullptr);
        }
        return s;
    });
    Report("(4) Value let + get", ours, js, native);

    // What a chart does per point: x (negative and positive, with decimals) through its variable.
    IDispatch* x = x_.raw().pdispVal;
    // i % 1000 keeps x between -0.5 and 0.499 however large the batch grows: i = 0 gives -0.5, i =
    // 750 gives 0.25, i = 1000 starts over. A VT_R8 owns no memory, so v needs no VariantClear.
    ours = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            VARIANT v;
            v.vt = VT_R8;
            v.dblVal = (i % 1000) * 0.001 - 0.5;
            CallR8(x, value, DISPATCH_PROPERTYPUT, &v, 1);
            s += CallR8(f.get(), value, DISPATCH_PROPERTYGET, nullptr, 0);
        }
        return s;
    });
    js = PerCall([&](long n) { return Js(L"chartpoint", {Variant(int32_t(n))}).raw().dblVal; });
    native = PerCall([&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            volatile double at = (i % 1000) * 0.001 - 0.5;
            s += 2 * at * at + std::sin(at);
        }
        return s;
    });
    Report("(5) chart point: x let, f get", ours, js, native);
}

// A slot of an object's dual interface, found in its type library by DISPID and kind: what an
// early-bound client compiles to.
template <class Fn>
struct Slot {
    Ptr<IUnknown> face;
    Fn fn = nullptr;
};

template <class Fn>
Slot<Fn> SlotOf(IDispatch* d, DISPID id, INVOKEKIND kind) {
    Slot<Fn> s;
    Ptr<ITypeInfo> disp, vtable;
    HREFTYPE h = 0;
    TYPEATTR* a = nullptr;
    if (FAILED(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, disp.put())) ||
        FAILED(disp->GetRefTypeOfImplType(static_cast<UINT>(-1), &h)) || FAILED(disp->GetRefTypeInfo(h, vtable.put())) ||
        FAILED(vtable->GetTypeAttr(&a)))
        return s;
    const GUID iid = a->guid;
    for (UINT i = 0; i < a->cFuncs && !s.fn; ++i) {
        FUNCDESC* fd = nullptr;
        vtable->GetFuncDesc(i, &fd);
        if (fd->memid == id && fd->invkind == kind && SUCCEEDED(d->QueryInterface(iid, s.face.putVoid()))) {
            void** table = *reinterpret_cast<void***>(s.face.get());
            s.fn = reinterpret_cast<Fn>(table[fd->oVft / static_cast<SHORT>(sizeof(void*))]);
        }
        vtable->ReleaseFuncDesc(fd);
    }
    vtable->ReleaseTypeAttr(a);
    return s;
}

using GetR8 = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, double*);
using LetR8 = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, double);

void Bench::AgainstNative() {
    std::printf("\nFrom C++ against native code, side by side (%s):\n", bench::Arch());
    Ptr<IDispatch> f = Create(k10::frame::guids::kClsidExpression);
    Variant term(L"2x^2+SIN(x)");
    k10::com::InvokeByName(f.get(), L"EString", DISPATCH_PROPERTYPUT, std::span<VARIANT>(term.ptr(), 1));
    k10::com::InvokeByName(f.get(), L"VarSet", DISPATCH_PROPERTYPUTREF, std::span<VARIANT>(set_.ptr(), 1));
    IDispatch* x = x_.raw().pdispVal;
    IDispatch* set = set_.raw().pdispVal;
    const DISPID count = Id(set, L"Count");
    volatile double sink = 0;
    auto set_x = [&](double at) {
        VARIANT v;
        v.vt = VT_R8;
        v.dblVal = at;
        CallR8(x, DISPID_VALUE, DISPATCH_PROPERTYPUT, &v, 1);
    };
    auto let = [&](long i) { set_x((i % 1000) * 0.001 - 0.5); };
    set_x(1.5);  // the x of the native peer
    // The native peers: the same arithmetic at a fixed x, and at the x of each chart point.
    auto nativeGet = [&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            volatile double at = 1.5;
            s += 2 * at * at + std::sin(at);
        }
        sink = s;
    };
    auto nativePoint = [&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            volatile double at = (i % 1000) * 0.001 - 0.5;
            s += 2 * at * at + std::sin(at);
        }
        sink = s;
    };
    bench::CostRow("Value get 2x^2+SIN(x)", "native",
        bench::SideBySide(
            [&](long n) {
                double s = 0;
                for (long i = 0; i < n; ++i) s += CallR8(f.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, nullptr, 0);
                sink = s;
            },
            nativeGet),
        3);
    bench::CostRow("chart point: x let, 2x^2+SIN(x) get", "native",
        bench::SideBySide(
            [&](long n) {
                double s = 0;
                for (long i = 0; i < n; ++i) {
                    let(i);
                    s += CallR8(f.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, nullptr, 0);
                }
                sink = s;
            },
            nativePoint),
        3);
    // The same two through the dual vtable, as an early-bound client calls them.
    Slot<GetR8> value = SlotOf<GetR8>(f.get(), DISPID_VALUE, INVOKE_PROPERTYGET);
    Slot<LetR8> xLet = SlotOf<LetR8>(x, DISPID_VALUE, INVOKE_PROPERTYPUT);
    if (!value.fn || !xLet.fn) {
        std::printf("no dual vtable slot for Value\n");
        return;
    }
    xLet.fn(xLet.face.get(), 1.5);
    auto vtableGet = [&](long n) {
        double s = 0, v = 0;
        for (long i = 0; i < n; ++i) {
            value.fn(value.face.get(), &v);
            s += v;
        }
        sink = s;
    };
    bench::CostRow("vtable: Value get 2x^2+SIN(x)", "native", bench::SideBySide(vtableGet, nativeGet), 1.5);
    // Against native code that takes SIN from the library's arithmetic (the instruction inline)
    // instead of the runtime's sin: what the call and the steps cost beside the same arithmetic.
    bench::CostRow("vtable: Value get 2x^2+SIN(x)", "native, library SIN", bench::SideBySide(vtableGet, [&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            volatile double at = 1.5;
            s += 2 * at * at + k10::expr::arith::Sine(k10::expr::arith::VariableValue{at});
        }
        sink = s;
    }));
    bench::CostRow("vtable: chart point: x let, Value get", "native",
        bench::SideBySide(
            [&](long n) {
                double s = 0, v = 0;
                for (long i = 0; i < n; ++i) {
                    xLet.fn(xLet.face.get(), (i % 1000) * 0.001 - 0.5);
                    value.fn(value.face.get(), &v);
                    s += v;
                }
                sink = s;
            },
            nativePoint),
        1.5);
    // The call mechanism alone: the vtable against the C++ call of the same member.
    const k10::expr::Expression* direct = k10::com::As<k10::expr::Expression>(f.get());
    bench::CostRow("vtable: Value get", "C++ call of Value", bench::SideBySide(vtableGet, [&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) s += direct->Value();
        sink = s;
    }));
    set_x(1.5);
    bench::CostRow("Variable.Value let of a number", "VarSet.Count get",
        bench::SideBySide(
            [&](long n) {
                for (long i = 0; i < n; ++i) let(i);
            },
            [&](long n) {
                for (long i = 0; i < n; ++i) CallR8(set, count, DISPATCH_PROPERTYGET, nullptr, 0);
            }));
    (void)sink;
}

// The finished text has the units first, then the head, then the tails. With unit 1+( and head 1
// and tail ) two units read 1+(1+(1)); an empty tail gives a flat chain such as 1+1+1.
struct Shape {
    const char* name;
    const wchar_t *head, *unit, *tail;  // the term: head, units, the tails of as many units
    bool jsSyntax;                      // the same text is a JScript expression
};

std::wstring Make(const Shape& s, size_t chars) {
    const size_t unit = std::wcslen(s.unit) + std::wcslen(s.tail);
    // The count of units is rounded down and the head comes on top, so the length is near the
    // wish, not equal to it: 1000 characters of SIN( and ) at 5 a pair give 200 units and 1001
    // characters. At least one unit is always used.
    const size_t n = std::max<size_t>(1, chars / unit);
    std::wstring t;
    t.reserve(n * unit + 8);
    for (size_t i = 0; i < n; ++i) t += s.unit;
    t += s.head;
    for (size_t i = 0; i < n; ++i) t += s.tail;
    return t;
}

void Bench::ParseGrowth() {
    const Shape shapes[] = {
        {"flat chain 1+1+...", L"1", L"1+", L"", true},
        {"nested sums 1+(1+(...))", L"1", L"1+(", L")", true},
        {"nested functions SIN(SIN(...))", L"1", L"SIN(", L")", false},
        {"brackets ((...(1)...))", L"1", L"(", L")", true},
    };
    const size_t sizes[] = {1000, 10000, 100000, 4000000};
    std::printf("\nParse growth (EString let; exponent between sizes: 1 linear, 2 quadratic)\n");
    Ptr<IDispatch> e = Create(k10::frame::guids::kClsidExpression);
    const DISPID estring = Id(e.get(), L"EString");
    for (const Shape& s : shapes) {
        double last = 0, exponent = 1;
        size_t lastSize = 0;
        for (size_t chars : sizes) {
            // A size that the growth so far says would take more than 20 seconds is left out.
            const double predicted = lastSize ? last * std::pow(double(chars) / double(lastSize), std::max(1.0, exponent)) : 0;
            // The prediction takes the last time and exponent: 0.5 s at 100,000 characters with
            // exponent 2 gives 0.5 * 40^2 = 800 s for 4,000,000, which is skipped. An exponent
            // below 1 counts as 1, and the first size has no prediction and always runs.
            if (predicted > 20) {
                std::printf("  %-32s %9zu characters: left out (about %.0f s at the growth so far)\n", s.name, chars, predicted);
                continue;
            }
            Variant term(Make(s, chars));
            HRESULT hr = S_OK;
            double best = 1e300;
            for (int run = 0; run < (chars > 100000 ? 1 : 3); ++run) {
                double t0 = bench::Seconds();
                // With hr given, a term that the engine refuses does not throw; its time is still
                // taken and its error number printed below.
                CallR8(e.get(), estring, DISPATCH_PROPERTYPUT, term.ptr(), 1, &hr);
                best = std::min(best, bench::Seconds() - t0);
            }
            const size_t n = SysStringLen(term.raw().bstrVal);
            std::printf("  %-32s %9zu characters: parse %10.3f ms  %7.1f ns/char", s.name, n, best * 1e3, best * 1e9 / double(n));
            if (lastSize) {
                // The slope on a log-log scale: if ten times the length takes 100 times as long,
                // log(100) / log(10) gives 2.
                exponent = std::log(best / last) / std::log(double(n) / double(lastSize));
                std::printf("  exponent %5.2f", exponent);
            }
            if (FAILED(hr)) {
                // The low 16 bits of the HRESULT carry the error number: 0x800A0006 prints as 6.
                std::printf("  (runtime error %ld)\n", static_cast<long>(hr & 0xFFFF));
            } else {
                double t0 = bench::Seconds();
                CallR8(e.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, nullptr, 0, &hr);
                std::printf("  evaluate %8.3f ms", (bench::Seconds() - t0) * 1e3);
                if (s.jsSyntax && chars == 10000) {
                    double js = PerCall([&](long k) {
                        Variant cnt{static_cast<int32_t>(k)};
                        // InvokeByName takes arguments in the order of the script's parameters,
                        // here t and then n, and not reversed as DISPPARAMS holds them.
                        VARIANT a[2] = {term.raw(), cnt.raw()};
                        return k10::com::InvokeByName(js_->global(), L"longterm", DISPATCH_METHOD, a).raw().dblVal;
                    });
                    std::printf("  jscript eval %7.3f ms: ours/eval %5.2f", js * 1e3, best / js);
                }
                std::printf("\n");
            }
            last = best;
            lastSize = n;
        }
    }
}

}  // namespace

// --native: only the rows against native code.
int main(int argc, char** argv) {
    const bool onlyNative = argc > 1 && std::string(argv[1]) == "--native";
    k10::root::Start();
    OleInitialize(nullptr);
    int rc = 0;
    try {
        Bench b;
        if (!onlyNative) b.PerEvaluation();
        b.AgainstNative();
        if (!onlyNative) b.ParseGrowth();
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
