// The expression engine as script clients use it, against what those clients would use
// otherwise, side by side in this process (JScript and VBScript hosted in-process, the library
// linked in): Compute of varied terms against JScript eval, VBScript Eval and the script
// control's Eval; the chart point (x set through a set's variable, the function read) against
// eval with x set, and against native C++; long terms (a flat chain and a nested one) of 1,000,
// 10,000 and 100,000 characters. Timing is in C++ around calls of script functions that loop.
// Prints ratios (peer time / ours: above 1 means we are faster); asserts nothing.
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "com/latebound.h"
#include "host_object.h"
#include "script_bench_main.h"
#include "script_host.h"
#include "sidebyside.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// One calculation in three spellings that must agree in value, which CheckTerms tests before
// anything is timed. js and vbs keep the point, since script source takes it in every locale;
// JScript has no power operator, so ^ becomes Math.pow there.
struct Term {
    const wchar_t* ours;  // with '.' for the decimal separator, localised before use
    const wchar_t* js;
    const wchar_t* vbs;
};

const Term kTerms[] = {
    {L"1.5*2.25+3.75/1.5-0.125", L"1.5*2.25+3.75/1.5-0.125", L"1.5*2.25+3.75/1.5-0.125"},
    {L"2.5^3-1.25^2", L"Math.pow(2.5,3)-Math.pow(1.25,2)", L"2.5^3-1.25^2"},
    {L"SQR(2.25)+LOG(EXP(1.5))", L"Math.sqrt(2.25)+Math.log(Math.exp(1.5))", L"Sqr(2.25)+Log(Exp(1.5))"},
    {L"SIN(0.5)*COS(1.25)+ATN(0.75)*4", L"Math.sin(0.5)*Math.cos(1.25)+Math.atan(0.75)*4", L"Sin(0.5)*Cos(1.25)+Atn(0.75)*4"},
    {L"(|1.5-3.25|)*(2.5+5.125)/(7.5-1.25)", L"Math.abs(1.5-3.25)*(2.5+5.125)/(7.5-1.25)",
        L"Abs(1.5-3.25)*(2.5+5.125)/(7.5-1.25)"},
    {L"0.5*(3.75-1.5)^2+TAN(0.25)", L"0.5*Math.pow(3.75-1.5,2)+Math.tan(0.25)", L"0.5*(3.75-1.5)^2+Tan(0.25)"},
};
constexpr int kTermCount = sizeof kTerms / sizeof kTerms[0];

// Our terms are read in the user's locale.
std::wstring Localised(std::wstring t) {
    wchar_t sep[8] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8);
    if (sep[0] != L'.')
        for (wchar_t& c : t)
            if (c == L'.') c = sep[0];
    return t;
}

// Both script languages put strings in double quotes. Nothing is escaped, so a term must hold no
// quote and, for JScript, no backslash.
std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// The same formula is written out again in peerPoint, PeerPoint, ControlPoint and NativePoint, so
// a change here has to be made in all four. It has no decimals and therefore needs no localising.
// At x = 2 it gives sin(2) * 4 / 4 - 1, about -0.091.
const wchar_t* kPointOurs = L"SIN(x)*x^2/4-1";

// Builds the script with both tables filled in: T holds our terms in the user's locale, E the
// peer's unchanged, at the same index. Its top-level statements create S, XV and F through K10 and
// Host, so both names must be known to the engine before the code runs; done deletes the set
// again.
std::wstring JsCode() {
    std::wstring t, e;
    for (const Term& term : kTerms) {
        t += (t.empty() ? L"" : L",") + Quoted(Localised(term.ours));
        e += (e.empty() ? L"" : L",") + Quoted(term.js);
    }
    return L"var T=[" + t + L"], E=[" + e +
           L"];\n"
           L"function oursCompute(n){var s=0;for(var i=0;i<n;i++)for(var k=0;k<T.length;k++)s+=K10.Compute(T[k]);return s;}\n"
           L"function peerCompute(n){var s=0;for(var i=0;i<n;i++)for(var k=0;k<E.length;k++)s+=eval(E[k]);return s;}\n"
           L"function oursOne(k){return K10.Compute(T[k]);}\n"
           L"function peerOne(k){return eval(E[k]);}\n"
           L"var S=K10.VarSets.Add(), XV=S.Add(\"x\"), F=Host.Create(\"Expression\");\n"
           L"F.EString=\"" +
           std::wstring(kPointOurs) +
           L"\"; F.VarSet=S;\n"
           L"function oursPoint(n){var s=0;for(var i=0;i<n;i++){XV.Value=i*0.001;s+=F.Value;}return s;}\n"
           L"function oursPointByName(n){var s=0;for(var i=0;i<n;i++){S.Item(\"x\").Value=i*0.001;s+=F.Value;}return s;}\n"
           L"function peerPoint(n){var s=0;for(var i=0;i<n;i++){var x=i*0.001;s+=eval(\"Math.sin(x)*Math.pow(x,2)/4-1\");}"
           L"return s;}\n"
           L"function oursLong(t,n){var s=0;for(var i=0;i<n;i++)s+=K10.Compute(t);return s;}\n"
           L"function peerLong(t,n){var s=0;for(var i=0;i<n;i++)s+=eval(t);return s;}\n"
           L"function done(){S.Delete();}\n";
}

// The same kinds of function for VBScript, with Set where an object is assigned. control must be
// true only when the engine gets an SC object, because the Control functions call it by that name.
std::wstring VbsCode(bool control) {
    std::wstring t, e;
    for (const Term& term : kTerms) {
        t += (t.empty() ? L"" : L", ") + Quoted(Localised(term.ours));
        e += (e.empty() ? L"" : L", ") + Quoted(term.vbs);
    }
    std::wstring code =
        L"Dim T, E, S, XV, F\r\nT = Array(" + t + L")\r\nE = Array(" + e +
        L")\r\n"
        L"Function OursCompute(n)\r\n  Dim s, i, k\r\n  s = 0\r\n  For i = 1 To n\r\n    For k = 0 To "
        L"UBound(T)\r\n      s = s + K10.Compute(T(k))\r\n    Next\r\n  Next\r\n  OursCompute = s\r\nEnd Function\r\n"
        L"Function PeerCompute(n)\r\n  Dim s, i, k\r\n  s = 0\r\n  For i = 1 To n\r\n    For k = 0 To "
        L"UBound(E)\r\n      s = s + Eval(E(k))\r\n    Next\r\n  Next\r\n  PeerCompute = s\r\nEnd Function\r\n"
        L"Function OursOne(k)\r\n  OursOne = K10.Compute(T(k))\r\nEnd Function\r\n"
        L"Function PeerOne(k)\r\n  PeerOne = Eval(E(k))\r\nEnd Function\r\n"
        L"Set S = K10.VarSets.Add\r\nSet XV = S.Add(\"x\")\r\nSet F = Host.Create(\"Expression\")\r\n"
        L"F.EString = \"" +
        std::wstring(kPointOurs) +
        L"\"\r\nSet F.VarSet = S\r\n"
        L"Function OursPoint(n)\r\n  Dim s, i\r\n  s = 0\r\n  For i = 0 To n - 1\r\n    XV.Value = i * 0.001\r\n"
        L"    s = s + F.Value\r\n  Next\r\n  OursPoint = s\r\nEnd Function\r\n"
        L"Function PeerPoint(n)\r\n  Dim s, i, x\r\n  s = 0\r\n  For i = 0 To n - 1\r\n    x = i * 0.001\r\n"
        L"    s = s + Eval(\"Sin(x)*x^2/4-1\")\r\n  Next\r\n  PeerPoint = s\r\nEnd Function\r\n"
        L"Function OursLong(t, n)\r\n  Dim s, i\r\n  s = 0\r\n  For i = 1 To n\r\n    s = s + K10.Compute(t)\r\n"
        L"  Next\r\n  OursLong = s\r\nEnd Function\r\n"
        L"Function PeerLong(t, n)\r\n  Dim s, i\r\n  s = 0\r\n  For i = 1 To n\r\n    s = s + Eval(t)\r\n"
        L"  Next\r\n  PeerLong = s\r\nEnd Function\r\n"
        L"Function Done()\r\n  S.Delete\r\nEnd Function\r\n";
    // ControlPoint builds a statement from the whole number i, for example x = 250 * 0.001, and
    // leaves the multiplication to the control. Joining 0.25 itself into the text would write it
    // with the locale's separator, and with a comma the statement would no longer parse.
    if (control)
        code +=
            L"Function ControlCompute(n)\r\n  Dim s, i, k\r\n  s = 0\r\n  For i = 1 To n\r\n    For k = 0 To UBound(E)\r\n"
            L"      s = s + SC.Eval(E(k))\r\n    Next\r\n  Next\r\n  ControlCompute = s\r\nEnd Function\r\n"
            L"Function ControlOne(k)\r\n  ControlOne = SC.Eval(E(k))\r\nEnd Function\r\n"
            L"Function ControlPoint(n)\r\n  Dim s, i\r\n  s = 0\r\n  For i = 0 To n - 1\r\n"
            L"    SC.ExecuteStatement \"x = \" & i & \" * 0.001\"\r\n"
            L"    s = s + SC.Eval(\"Sin(x)*x^2/4-1\")\r\n  Next\r\n  ControlPoint = s\r\nEnd Function\r\n"
            L"Function ControlLong(t, n)\r\n  Dim s, i\r\n  s = 0\r\n  For i = 1 To n\r\n    s = s + SC.Eval(t)\r\n"
            L"  Next\r\n  ControlLong = s\r\nEnd Function\r\n";
    return code;
}

// Scripts may return a sum as another numeric type, so the value is converted rather than read
// directly. A result with no conversion becomes NaN, which Near never accepts, and so shows up as
// a failed check.
double R8(const Variant& v) {
    Variant d;
    if (FAILED(VariantChangeType(d.ptr(), const_cast<VARIANT*>(v.ptr()), 0, VT_R8))) return std::nan("");
    return d.raw().dblVal;
}

// Allows for rounding on different paths: the limit is relative above 1 and absolute below, so
// 1000 may differ by 1e-6 and 0.01 by 1e-9. A NaN on either side gives false.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// The platform's script control with VBScript as its language, or nothing when it is missing.
Ptr<IDispatch> ScriptControl() {
    CLSID clsid;
    Ptr<IDispatch> sc;
    if (FAILED(CLSIDFromProgID(L"MSScriptControl.ScriptControl", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, sc.putVoid())))
        return {};
    try {
        Variant lang(L"VBScript");
        k10::com::InvokeByName(sc.get(), L"Language", DISPATCH_PROPERTYPUT, std::span<VARIANT>(lang.ptr(), 1));
    } catch (const k10::com::Error&) {
        return {};
    }
    return sc;
}

// A script function of one count argument as a batch.
bench::Batch Loop(const bench::ScriptEngine& s, const wchar_t* fn) {
    // The batch keeps a reference to the engine and the bare pointer fn: the engine has to outlive
    // it, and so must the text, which is a literal in the calls below. The loop itself runs in the
    // script, so one call from C++ covers all n passes.
    return [&s, fn](long n) { s.Call(fn, {Variant(static_cast<int32_t>(n))}); };
}

// Every term gives the same value from ours and from the peer function.
void CheckTerms(const bench::ScriptEngine& s, const wchar_t* ours, const wchar_t* peer, const char* peerName) {
    // Prints only differences and goes on after them; silence means agreement. k counts from 0 for
    // the script arrays and from 1 in the message.
    for (int k = 0; k < kTermCount; ++k) {
        double a = R8(s.Call(ours, {Variant(int32_t{k})})), b = R8(s.Call(peer, {Variant(int32_t{k})}));
        if (!Near(a, b)) std::printf("  check: term %d gives %.17g, %s %.17g\n", k + 1, a, peerName, b);
    }
}

// The long terms: a flat chain 1+0.5+0.5... and a nested one (0.5+(0.5+(...1...))).
std::wstring LongTerm(bool nested, size_t length) {
    std::wstring t;
    if (!nested) {
        // Each further piece adds 4 characters, and the loop stops before the limit is passed: for
        // 1000 that is 249 pieces, 997 characters and a value of 1 + 249 * 0.5 = 125.5.
        t = L"1";
        while (t.size() + 4 <= length) t += L"+0.5";
        return t;
    }
    // A level costs 6 characters, five in front and one bracket behind, around the single 1: for
    // 1000 that is 999 / 6 = 166 levels and again 997 characters, with the value 84. length must
    // be at least 1, or the unsigned subtraction wraps around.
    const size_t depth = (length - 1) / 6;
    t.reserve(length);
    for (size_t i = 0; i < depth; ++i) t += L"(0.5+";
    t += L"1";
    t.append(depth, L')');
    return t;
}

// One call of a long-term function (its value and time); false and the error when it fails.
bool TryLong(bench::ScriptEngine& s, const wchar_t* fn, const Variant& term, double& value, double& seconds, std::string& error) {
    s.SetQuiet(true);
    double t0 = bench::Seconds();
    try {
        value = R8(s.Call(fn, {term, Variant(int32_t{1})}));
        seconds = bench::Seconds() - t0;
        s.SetQuiet(false);
        return true;
    } catch (const k10::com::Error& e) {
        s.SetQuiet(false);
        char buf[240];
        std::snprintf(buf, sizeof buf, "error %ld: %ls", static_cast<long>(e.number & 0xFFFF),
            s.lastError().empty() ? e.description.c_str() : s.lastError().c_str());
        error = buf;
        return false;
    }
}

// A batch size of 1 for calls that take long enough alone.
long BatchFor(double oneCall) { return oneCall >= 0.05 ? 1 : 0; }

void LongTerms(bench::ScriptEngine& s, const char* engine, const wchar_t* ours, const wchar_t* peer, const char* peerName) {
    const size_t sizes[] = {1000, 10000, 100000};
    for (bool nested : {false, true}) {
        // All three start over for each shape, so flat times never enter the estimate for nested
        // terms. prev and prevPeer are seconds per call at the size before, with 0 for none.
        double prev = 0, prevPeer = 0, growthOurs = 0;
        for (size_t size : sizes) {
            const std::wstring t = LongTerm(nested, size);
            Variant oursTerm(Localised(t)), peerTerm(t);
            char what[96];
            std::snprintf(what, sizeof what, "%s %s term, %zu characters", engine, nested ? "nested" : "flat", t.size());
            // Today's parser grows faster than linearly: a size whose estimate exceeds 4 s is skipped.
            if (prev > 0 && growthOurs > 0 && prev * growthOurs > 4.0) {
                // The estimate needs a growth figure and thus two measured sizes, so only the
                // third size can be left out: 0.02 s and then 1 s give a growth of 50 and an
                // estimate of 50 s.
                std::printf("%-44s skipped: too slow (estimated %.1f s per Compute)\n", what, prev * growthOurs);
                continue;
            }
            double a = 0, b = 0, ta = 0, tb = 0;
            std::string errA, errB;
            bool okA = TryLong(s, ours, oursTerm, a, ta, errA), okB = TryLong(s, peer, peerTerm, b, tb, errB);
            if (!okA) {
                std::printf("%-44s ours failed (%s)\n", what, errA.c_str());
                // Longer terms of this shape are given up as well; the next shape still runs.
                break;
            }
            if (!okB) {  // ours alone, its growth still shown
                bench::Batch f = [&](long n) { s.Call(ours, {oursTerm, Variant(static_cast<int32_t>(n))}); };
                // BatchFor gives 0 when a call takes less than 0.05 s, which here means that
                // Calibrate has to find the batch size; a slower call is timed singly.
                long n = BatchFor(ta) ? 1 : bench::Calibrate(f, 0.05);
                double one = bench::Median3(bench::Time(f, n), bench::Time(f, n), bench::Time(f, n)) / static_cast<double>(n);
                std::printf("%-44s ours %10.3f ms  %s failed (%s)", what, one * 1e3, peerName, errB.c_str());
                if (prev > 0) {
                    growthOurs = one / prev;
                    // Each size is about ten times the last, so log10 of the growth is the
                    // exponent: x100 prints as n^2.00, x10 as n^1.00.
                    std::printf("  growth x10 length: ours x%.1f (n^%.2f)", growthOurs, std::log10(growthOurs));
                }
                std::printf("\n");
                prev = one;
                // No peer time exists for this size, and 0 keeps the next row from printing a
                // growth for the peer.
                prevPeer = 0;
                continue;
            }
            if (!Near(a, b)) std::printf("  check: ours %.17g, %s %.17g\n", a, peerName, b);
            bench::Pair p = bench::SideBySide(
                [&](long n) {
                    s.Call(ours, {oursTerm, Variant(static_cast<int32_t>(n))});
                },
                [&](long n) {
                    s.Call(peer, {peerTerm, Variant(static_cast<int32_t>(n))});
                },
                0.05, BatchFor(ta), BatchFor(tb));
            std::printf("%-44s ours %10.3f ms  %-18s %10.3f ms  ratio %6.2f", what, p.ours * 1e3, peerName, p.peer * 1e3,
                p.ratio());
            // The ratio is peer time over ours: 4 ms for ours against 2 ms for the peer gives
            // 0.50, which just meets the goal. The test uses the wanted size, as t.size() is 9997.
            if (size == 10000) std::printf("  (goal 0.5: %s)", p.ratio() >= 0.5 ? "met" : "MISSED");
            if (prev > 0) {
                growthOurs = p.ours / prev;
                std::printf("  growth x10 length: ours x%.1f (n^%.2f)", growthOurs, std::log10(growthOurs));
                if (prevPeer > 0) std::printf(", %s x%.1f", peerName, p.peer / prevPeer);
            }
            std::printf("\n");
            prev = p.ours;
            prevPeer = p.peer;
        }
    }
}

// Native C++ of the chart point: seconds per point.
double NativePoint() {
    volatile double sink = 0;
    bench::Batch f = [&](long n) {
        double s = 0;
        for (long i = 0; i < n; ++i) {
            // The volatile x keeps the compiler from working out the terms in advance; i * 0.001
            // gives the same run of points that the scripts use.
            volatile double x = i * 0.001;
            s += std::sin(x) * std::pow(x, 2) / 4 - 1;
        }
        sink = s;
    };
    long n = bench::Calibrate(f, 0.05);
    double a = bench::Time(f, n), b = bench::Time(f, n), c = bench::Time(f, n);
    return bench::Median3(a, b, c) / static_cast<double>(n);
}

void Run() {
    std::printf("Expression engine from script clients, %s (ratio = peer time / ours; above 1: we are faster)\n", bench::Arch());
    Ptr<IDispatch> global = bench::CreateLibraryObject(L"Global");
    Ptr<IDispatch> host = bench::NewHostObject();
    Ptr<IDispatch> sc = ScriptControl();
    // The items are filled with plain pointers, so global, host and sc are declared before the
    // engines and released after them.
    std::vector<bench::NamedItem> items{{L"K10", global.get()}, {L"Host", host.get()}};
    bench::ScriptEngine js(L"JScript", JsCode(), items);
    // SC joins the list after js is built, so only VBScript is given it; the name must be there
    // when the Control functions run.
    if (sc) items.push_back({L"SC", sc.get()});
    bench::ScriptEngine vbs(L"VBScript", VbsCode(static_cast<bool>(sc)), items);

    // This platform's VBScript may lack Eval: its rows are then left out and said so.
    bool vbsEval = true;
    vbs.SetQuiet(true);
    try {
        // Only a call can tell: an unknown function name in VBScript fails when the line runs, not
        // when the script loads. Any other script error from PeerOne(0) also counts as having no
        // Eval.
        vbs.Call(L"PeerOne", {Variant(int32_t{0})});
    } catch (const k10::com::Error&) {
        vbsEval = false;
    }
    vbs.SetQuiet(false);
    CheckTerms(js, L"oursOne", L"peerOne", "eval");
    if (vbsEval) CheckTerms(vbs, L"OursOne", L"PeerOne", "Eval");
    if (sc) CheckTerms(vbs, L"OursOne", L"ControlOne", "script control");
    if (!vbsEval) std::printf("VBScript: this platform's VBScript has no Eval (its rows are left out)\n");
    if (!sc) std::printf("VBScript: no script control on this platform (its rows are left out)\n");

    std::printf("Compute of %d terms with decimals, per term:\n", kTermCount);
    bench::Row("JScript: Compute vs eval", "eval", bench::SideBySide(Loop(js, L"oursCompute"), Loop(js, L"peerCompute")), 2.5);
    if (vbsEval)
        bench::Row("VBScript: Compute vs Eval", "Eval", bench::SideBySide(Loop(vbs, L"OursCompute"), Loop(vbs, L"PeerCompute")),
            1.5);
    if (sc)
        bench::Row("VBScript: Compute vs script control Eval", "control Eval",
            bench::SideBySide(Loop(vbs, L"OursCompute"), Loop(vbs, L"ControlCompute")), 1.5);

    const double native = NativePoint();
    std::printf("Chart point %ls: x set through the set's variable, the function read:\n", kPointOurs);
    bench::Pair jp = bench::SideBySide(Loop(js, L"oursPoint"), Loop(js, L"peerPoint"));
    bench::Row("JScript: point vs eval with x set", "eval", jp, 2.0);
    bench::Pair jn = bench::SideBySide(Loop(js, L"oursPointByName"), Loop(js, L"peerPoint"));
    bench::Row("JScript: point, x found by name each time", "eval", jn);
    // Stays at its default when neither peer exists, which the vp.ours > 0 test below relies on.
    // With both present the control's row overwrites the first pair, but ours is the same
    // OursPoint in both.
    bench::Pair vp;
    if (vbsEval)
        bench::Row("VBScript: point vs Eval with x set", "Eval",
            vp = bench::SideBySide(Loop(vbs, L"OursPoint"), Loop(vbs, L"PeerPoint")));
    if (sc)
        bench::Row("VBScript: point vs control (x set, Eval)", "control",
            vp = bench::SideBySide(Loop(vbs, L"OursPoint"), Loop(vbs, L"ControlPoint")));
    std::printf("%-44s native %.4f us per point; ours from JScript %.0f x native", "native C++ point (same process)",
        native * 1e6, jp.ours / native);
    if (vp.ours > 0) std::printf(", from VBScript %.0f x native", vp.ours / native);
    std::printf("\n");
    {
        // Adds up the same 1000 points, x from 0 to 0.999, both ways, so an error in setting x
        // through XV would show.
        double a = R8(js.Call(L"oursPoint", {Variant(int32_t{1000})})), b = R8(js.Call(L"peerPoint", {Variant(int32_t{1000})}));
        if (!Near(a, b)) std::printf("  check: point sums differ: ours %.17g, eval %.17g\n", a, b);
    }

    std::printf("Long terms through Compute (per Compute; goal: linear growth, x10 per step, and within 2x eval at 10,000):\n");
    LongTerms(js, "JScript", L"oursLong", L"peerLong", "eval");
    if (vbsEval) LongTerms(vbs, "VBScript", L"OursLong", L"PeerLong", "Eval");
    if (sc) LongTerms(vbs, "VBScript", L"OursLong", L"ControlLong", "control Eval");

    // S is used by oursPoint and oursPointByName, so the set may only be deleted after the last
    // point has been measured.
    js.Call(L"done");
}

}  // namespace

int main() { return bench::RunScriptBench("expr_script_bench", Run); }
