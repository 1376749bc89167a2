// The list reader and writer and the array helpers as script clients use them, against what
// those clients would use otherwise, side by side in this process (JScript and VBScript hosted
// in-process, the library linked in): ListToStringArray against VBScript Split and JScript split,
// StringArrayToList against JScript join and VBScript Join, each result read the way the script
// must (every item visited, the text's length taken); QelUBound, IsArrayEmpty and Max on large
// arrays against VBScript's own UBound, bounds test, loop and a copy of the array.
// Prints ratios (peer time / ours: above 1 means we are faster); asserts nothing.
#include "word_text.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <tuple>
#include "host_object.h"
#include "script_bench_main.h"
#include "script_host.h"
#include "sidebyside.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// Script side of the VBScript rows. Run calls Setup once to fill S, A and SA, which the list
// functions read, and later MakeArrays to fill Big and Nums for the array functions. The timed
// functions repeat their work n times inside the script, and most return a total or last result
// that Same can compare. VBScript names ignore case, so the local Dim of a matters: without it a
// loop would overwrite the global A that PeerJoin needs. CopyBig relies on array assignment making
// a full copy, and its c = Empty drops that copy before the next pass.
const wchar_t* kVbs =
    L"Dim S, A, SA, Big, Nums\r\n"
    L"Function Setup(text)\r\n  S = text\r\n  A = Split(S, \" \")\r\n  SA = K10.ListToStringArray(S)\r\nEnd Function\r\n"
    L"Function OursSplit(n)\r\n  Dim r, a, i, t\r\n  t = 0\r\n  For r = 1 To n\r\n"
    L"    a = K10.MergeArrays(Array(), K10.ListToStringArray(S), 1)\r\n"
    L"    For i = LBound(a) To UBound(a)\r\n      t = t + Len(a(i))\r\n    Next\r\n  Next\r\n  OursSplit = t\r\nEnd Function\r\n"
    L"Function OursCollection(n)\r\n  Dim r, x, t\r\n  t = 0\r\n  For r = 1 To n\r\n"
    L"    For Each x In K10.ListToCollection(S)\r\n      t = t + Len(x)\r\n    Next\r\n  Next\r\n  OursCollection = t\r\n"
    L"End Function\r\n"
    L"Function PeerSplit(n)\r\n  Dim r, a, i, t\r\n  t = 0\r\n  For r = 1 To n\r\n    a = Split(S, \" \")\r\n"
    L"    For i = LBound(a) To UBound(a)\r\n      t = t + Len(a(i))\r\n    Next\r\n  Next\r\n  PeerSplit = t\r\nEnd Function\r\n"
    L"Function OursSplitOnly(n)\r\n  Dim r, a\r\n  For r = 1 To n\r\n    a = K10.ListToStringArray(S)\r\n  Next\r\n"
    L"  OursSplitOnly = K10.QelUBound(a)\r\nEnd Function\r\n"
    L"Function PeerSplitOnly(n)\r\n  Dim r, a\r\n  For r = 1 To n\r\n    a = Split(S, \" \")\r\n  Next\r\n"
    L"  PeerSplitOnly = UBound(a) + 1\r\nEnd Function\r\n"
    L"Function OursJoin(n)\r\n  Dim r, t\r\n  t = 0\r\n  For r = 1 To n\r\n    t = t + Len(K10.StringArrayToList(SA))\r\n  "
    L"Next\r\n"
    L"  OursJoin = t\r\nEnd Function\r\n"
    L"Function PeerJoin(n)\r\n  Dim r, t\r\n  t = 0\r\n  For r = 1 To n\r\n    t = t + Len(Join(A, \" \"))\r\n  Next\r\n"
    L"  PeerJoin = t\r\nEnd Function\r\n"
    L"Function MakeArrays(nBig, nNums)\r\n  Dim i\r\n  ReDim Big(nBig - 1)\r\n  ReDim Nums(nNums - 1)\r\n"
    L"  For i = 0 To nNums - 1\r\n    Nums(i) = (i Mod 1000) * 0.5\r\n  Next\r\nEnd Function\r\n"
    L"Function OursUBound(n)\r\n  Dim r, u\r\n  For r = 1 To n\r\n    u = K10.QelUBound(Big)\r\n  Next\r\n"
    L"  OursUBound = u\r\nEnd Function\r\n"
    L"Function PeerUBound(n)\r\n  Dim r, u\r\n  For r = 1 To n\r\n    u = UBound(Big)\r\n  Next\r\n  PeerUBound = u\r\nEnd "
    L"Function\r\n"
    L"Function OursEmpty(n)\r\n  Dim r, e\r\n  For r = 1 To n\r\n    e = K10.IsArrayEmpty(Big)\r\n  Next\r\n"
    L"  OursEmpty = e\r\nEnd Function\r\n"
    L"Function PeerEmpty(n)\r\n  Dim r, e\r\n  For r = 1 To n\r\n    e = UBound(Big) < LBound(Big)\r\n  Next\r\n"
    L"  PeerEmpty = e\r\nEnd Function\r\n"
    L"Function CopyBig(n)\r\n  Dim r, c\r\n  For r = 1 To n\r\n    c = Big\r\n    c = Empty\r\n  Next\r\nEnd Function\r\n"
    L"Function OursMax(n)\r\n  Dim r, m\r\n  For r = 1 To n\r\n    m = K10.Max(Nums)\r\n  Next\r\n  OursMax = m\r\nEnd "
    L"Function\r\n"
    L"Function PeerMax(n)\r\n  Dim r, m, i\r\n  For r = 1 To n\r\n    m = Nums(0)\r\n    For i = 1 To UBound(Nums)\r\n"
    L"      If Nums(i) > m Then m = Nums(i)\r\n    Next\r\n  Next\r\n  PeerMax = m\r\nEnd Function\r\n";

// JScript counterpart of the list functions; setup must run first here too. A JScript array is a
// script object and not a SAFEARRAY, so the library's result goes through VBArray and toArray
// before it can be indexed, and that conversion counts in our time. Names are case-sensitive here,
// so a and A are separate variables.
const wchar_t* kJs =
    L"var S, A, SA;\n"
    L"function setup(text){S=text; A=S.split(' '); SA=K10.ListToStringArray(S);}\n"
    L"function oursSplit(n){var t=0;for(var r=0;r<n;r++){"
    L"var a=new VBArray(K10.MergeArrays(K10.ListToStringArray(''),K10.ListToStringArray(S),1)).toArray();"
    L"for(var i=0;i<a.length;i++)t+=a[i].length;}return t;}\n"
    L"function oursCollection(n){var t=0;for(var r=0;r<n;r++){"
    L"for(var e=new Enumerator(K10.ListToCollection(S));!e.atEnd();e.moveNext())t+=e.item().length;}return t;}\n"
    L"function peerSplit(n){var t=0;for(var r=0;r<n;r++){var a=S.split(' ');for(var i=0;i<a.length;i++)t+=a[i].length;}"
    L"return t;}\n"
    L"function oursSplitOnly(n){var a;for(var r=0;r<n;r++)a=K10.ListToStringArray(S);return K10.QelUBound(a);}\n"
    L"function peerSplitOnly(n){var a;for(var r=0;r<n;r++)a=S.split(' ');return a.length;}\n"
    L"function oursJoin(n){var t=0;for(var r=0;r<n;r++)t+=K10.StringArrayToList(SA).length;return t;}\n"
    L"function peerJoin(n){var t=0;for(var r=0;r<n;r++)t+=A.join(' ').length;return t;}\n";

// Reads a script result as a double whatever numeric type the engine chose, since a total may come
// back as an integer or a double. A value that cannot be converted gives -1, which no text length
// can be.
double Num(const Variant& v) {
    Variant d;
    if (FAILED(VariantChangeType(d.ptr(), const_cast<VARIANT*>(v.ptr()), 0, VT_R8))) return -1;
    return d.raw().dblVal;
}

// Turns a script function into a batch: the count n is passed on and the repetition happens in the
// script, so one call from C++ is spread over n passes. The engine is captured by reference and
// must outlive the batch.
bench::Batch Loop(const bench::ScriptEngine& s, const wchar_t* fn) {
    return [&s, fn](long n) { s.Call(fn, {Variant(static_cast<int32_t>(n))}); };
}

// Both functions give the same answer for one run (else a check line).
void Same(const bench::ScriptEngine& s, const wchar_t* ours, const wchar_t* peer) {
    // Exact comparison of doubles holds here: the answers are whole numbers or, for the Max pair,
    // multiples of 0.5, which a double stores without rounding.
    double a = Num(s.Call(ours, {Variant(int32_t{1})})), b = Num(s.Call(peer, {Variant(int32_t{1})}));
    if (a != b) std::printf("  check: %ls gives %.17g, %ls %.17g\n", ours, a, peer, b);
}

void Run() {
    std::printf("Lists and arrays from script clients, %s (ratio = peer time / ours; above 1: we are faster)\n", bench::Arch());
    Ptr<IDispatch> global = bench::CreateLibraryObject(L"Global");
    Ptr<IDispatch> host = bench::NewHostObject();
    // The items carry plain pointers from global and host. Both owners are declared before the
    // engines and so are released after them.
    const std::vector<bench::NamedItem> items{{L"K10", global.get()}, {L"Host", host.get()}};
    bench::ScriptEngine vbs(L"VBScript", kVbs, items);
    bench::ScriptEngine js(L"JScript", kJs, items);

    // The length is a target of 262144 characters: whole words are added until it is reached and
    // the last space is dropped, so the text has 262143 to 262158. With words averaging about 8
    // letters plus a space, that is roughly 29,000 items.
    const std::wstring text = bench::MakeWordText(1u << 18);
    Variant textArg{std::wstring_view(text)};
    vbs.Call(L"Setup", {textArg});
    js.Call(L"setup", {textArg});
    // The item count comes from VBScript's own Split, so the heading does not depend on the
    // functions being measured.
    const long words = static_cast<long>(Num(vbs.Call(L"PeerSplitOnly", {Variant(int32_t{1})})));
    std::printf("List of %zu characters, %ld items, per list:\n", text.size(), words);
    // The tuples must all have one type for this braced list to compile; the string literals decay
    // to pointers, so they do. VBScript's Join pair is absent because that function may not exist,
    // which is only found out further down.
    for (auto [s, ours, peer] : {std::tuple{&vbs, L"OursSplit", L"PeerSplit"}, std::tuple{&vbs, L"OursCollection", L"PeerSplit"},
             std::tuple{&js, L"oursSplit", L"peerSplit"}, std::tuple{&js, L"oursCollection", L"peerSplit"},
             std::tuple{&js, L"oursJoin", L"peerJoin"}})
        Same(*s, ours, peer);
    std::printf(
        "(this platform's script engines index no arrays of strings: a script reads the items through a\n"
        " collection, or through MergeArrays(Array(), a, 1) which hands out an array of Variants)\n");
    // The measured times are in seconds, hence the factor 1e3 for milliseconds.
    auto rowMs = [](const char* what, const char* peerName, const bench::Pair& p) {
        std::printf("%-48s ours %9.2f ms  %-10s %9.2f ms  ratio %6.2f\n", what, p.ours * 1e3, peerName, p.peer * 1e3, p.ratio());
    };
    rowMs("VBScript: ListToCollection + For Each", "Split",
        bench::SideBySide(Loop(vbs, L"OursCollection"), Loop(vbs, L"PeerSplit"), 0.1));
    rowMs("VBScript: ListToStringArray, MergeArrays, loop", "Split",
        bench::SideBySide(Loop(vbs, L"OursSplit"), Loop(vbs, L"PeerSplit"), 0.1));
    // Neither side visits the items in this row, so it shows the cost of building the array
    // without the cost of reading it.
    rowMs("VBScript: ListToStringArray alone", "Split",
        bench::SideBySide(Loop(vbs, L"OursSplitOnly"), Loop(vbs, L"PeerSplitOnly"), 0.1));
    rowMs("JScript: ListToCollection + Enumerator", "split",
        bench::SideBySide(Loop(js, L"oursCollection"), Loop(js, L"peerSplit"), 0.1));
    rowMs("JScript: ListToStringArray, MergeArrays, VBArray", "split",
        bench::SideBySide(Loop(js, L"oursSplit"), Loop(js, L"peerSplit"), 0.1));
    rowMs("JScript: ListToStringArray alone", "split",
        bench::SideBySide(Loop(js, L"oursSplitOnly"), Loop(js, L"peerSplitOnly"), 0.1));
    rowMs("JScript: StringArrayToList + length", "join", bench::SideBySide(Loop(js, L"oursJoin"), Loop(js, L"peerJoin"), 0.1));
    // An error is an expected answer to the next call, so the engine is quiet for this probe only.
    vbs.SetQuiet(true);
    bool vbsJoin = true;
    try {
        // VBScript looks up a function name when the statement runs, so a missing Join lets the
        // script load and fails only here.
        vbs.Call(L"PeerJoin", {Variant(int32_t{1})});
    } catch (const k10::com::Error&) {
        vbsJoin = false;
    }
    // Reached whether or not the probe threw a com::Error, so the later calls run with the normal
    // setting again.
    vbs.SetQuiet(false);
    if (vbsJoin)
        rowMs("VBScript: StringArrayToList + Len", "Join",
            bench::SideBySide(Loop(vbs, L"OursJoin"), Loop(vbs, L"PeerJoin"), 0.1));
    else
        std::printf("%-48s this platform's VBScript has no Join: no peer (StringArrayToList %.2f ms)\n",
            "VBScript: StringArrayToList + Len", [&] {
                // With no peer to pair with, our function is timed alone: Calibrate picks the
                // repeat count, the median of three timings drops an outlier, and dividing by n
                // gives the time per call. For n = 50 and timings of 0.10, 0.11 and 0.30 s the
                // result is 0.11 / 50 * 1e3 = 2.2 ms.
                bench::Batch f = Loop(vbs, L"OursJoin");
                long n = bench::Calibrate(f, 0.1);
                return bench::Median3(bench::Time(f, n), bench::Time(f, n), bench::Time(f, n)) / static_cast<double>(n) * 1e3;
            }());

    // A Variant takes 16 bytes in a 32-bit process and 24 in a 64-bit one, so the big array needs
    // about 160 or 240 MB, and CopyBig needs as much again while its copy lives.
    const int32_t big = 10000000, nums = 100000;
    // Must come before any of the array functions. Big keeps Empty elements, as only its bounds
    // matter; Nums repeats 0 to 499.5 in steps of 0.5.
    vbs.Call(L"MakeArrays", {Variant(big), Variant(nums)});
    // Big runs from 0 to 9999999, so the peer's answer is 9999999, the last index and not the
    // element count.
    Same(vbs, L"OursUBound", L"PeerUBound");
    // The largest value, 499.5, first occurs at index 999, but both sides still have to look at
    // all 100000 elements to know it.
    Same(vbs, L"OursMax", L"PeerMax");
    std::printf("Arrays read in place (VBScript array variables of %d and %d Variants), per call:\n", big, nums);
    bench::Row("QelUBound(a) vs UBound(a), 10M", "UBound", bench::SideBySide(Loop(vbs, L"OursUBound"), Loop(vbs, L"PeerUBound")));
    bench::Row("IsArrayEmpty(a) vs UBound < LBound, 10M", "bounds test",
        bench::SideBySide(Loop(vbs, L"OursEmpty"), Loop(vbs, L"PeerEmpty")));
    // Shows whether the array is read in place: if QelUBound copied its argument, this ratio would
    // fall to about 1.
    bench::Row("QelUBound(a) vs a copy (b = a), 10M", "copy", bench::SideBySide(Loop(vbs, L"OursUBound"), Loop(vbs, L"CopyBig")));
    bench::Row("Max(a) vs a VBScript loop, 100k", "loop", bench::SideBySide(Loop(vbs, L"OursMax"), Loop(vbs, L"PeerMax")));
}

}  // namespace

int main() { return bench::RunScriptBench("util_script_bench", Run); }
