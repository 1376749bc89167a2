// A C++ client of the registered library: draws a chart of three functions and writes the
// chart's picture as a PNG file.
//   chart_png [PATH]            draws and writes PATH (default chart.png), prints the full path
//   chart_png --has-charts      exit status 0 when Korvel10.Global has the member Charts, else 3
//   chart_png --check-png PATH  writes a bitmap drawn here to PATH, reads it back and compares
// Every call goes through IDispatch by member name, as a script makes it.
#include <windows.h>
#include <ocidl.h>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include "com/latebound.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "pattern_check.h"
#include "png_writer.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

constexpr int kNoCharts = 3;

struct Function {
    const wchar_t* name;
    const wchar_t* term;
};
// Drawn in palette colours 0, 1, 2 (black, blue, green) by their order.
constexpr Function kFunctions[] = {{L"sine", L"SIN(x)"}, {L"parabola", L"x^2/4-1"}, {L"absolute", L"(|x|)/2"}};

Variant Get(IDispatch* obj, const wchar_t* name) { return k10::com::InvokeByName(obj, name, DISPATCH_PROPERTYGET, {}); }

void Put(IDispatch* obj, const wchar_t* name, Variant value, WORD flags = DISPATCH_PROPERTYPUT) {
    k10::com::InvokeByName(obj, name, flags, std::span<VARIANT>(value.ptr(), 1));
}

Variant Call(IDispatch* obj, const wchar_t* name, Variant arg) {
    return k10::com::InvokeByName(obj, name, DISPATCH_METHOD, std::span<VARIANT>(arg.ptr(), 1));
}

Ptr<IDispatch> Object(const Variant& v) {
    if (v.raw().vt != VT_DISPATCH || !v.raw().pdispVal) throw std::runtime_error("an object was expected");
    return Ptr<IDispatch>(v.raw().pdispVal);
}

Ptr<IDispatch> CreateGlobal() {
    CLSID clsid;
    Ptr<IDispatch> g;
    if (FAILED(CLSIDFromProgID(L"Korvel10.Global", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, g.putVoid())))
        throw std::runtime_error("Korvel10.Global cannot be created (is the library registered?)");
    return g;
}

bool HasCharts(IDispatch* global) { return k10::com::IdOfName(global, L"Charts") != DISPID_UNKNOWN; }

// The sum of Chart.Errors, an array of counts per error number (of longs, or of Variants holding them).
long FailedSamples(const Variant& errors) {
    if (!(errors.raw().vt & VT_ARRAY) || !errors.raw().parray) throw std::runtime_error("Chart.Errors is not an array");
    SAFEARRAY* a = errors.raw().parray;
    VARTYPE vt = VT_EMPTY;
    LONG lo = 0, hi = -1;
    SafeArrayGetVartype(a, &vt);
    SafeArrayGetLBound(a, 1, &lo);
    SafeArrayGetUBound(a, 1, &hi);
    long sum = 0;
    for (LONG i = lo; i <= hi; ++i) {
        Variant n;
        if (vt == VT_VARIANT) SafeArrayGetElement(a, &i, n.put());
        else if (vt == VT_I4) {
            LONG v = 0;
            SafeArrayGetElement(a, &i, &v);
            n = Variant(static_cast<int32_t>(v));
        }
        Variant l;
        if (SUCCEEDED(VariantChangeType(l.put(), n.ptr(), 0, VT_I4))) sum += l.raw().lVal;
    }
    return sum;
}

// Builds and draws the chart; returns its picture, which stays valid after the chart is gone.
Ptr<IPicture> DrawChart(IDispatch* global) {
    auto set = Object(Call(Get(global, L"VarSets").raw().pdispVal, L"Add", Variant(L"chart_png")));
    auto chart = Object(Call(Get(global, L"Charts").raw().pdispVal, L"Add", Variant(L"three functions")));
    Put(chart.get(), L"VarSet", Variant(set.get()), DISPATCH_PROPERTYPUTREF);
    Put(chart.get(), L"CoordMetric", Variant(1.0));
    Put(chart.get(), L"PictureWidth", Variant(7200.0f));  // twips: 480 x 320 pixels at 96 dpi
    Put(chart.get(), L"PictureHeight", Variant(4800.0f));
    auto entries = Object(Get(chart.get(), L"FncInfos"));
    for (const Function& f : kFunctions) {
        auto entry = Object(Call(entries.get(), L"Add", Variant(f.name)));
        Put(Object(Get(entry.get(), L"Expression")).get(), L"EString", Variant(f.term));
        Put(entry.get(), L"XLow", Variant(-4.0));
        Put(entry.get(), L"XHigh", Variant(4.0));
        Put(entry.get(), L"YLow", Variant(-1.5));
        Put(entry.get(), L"YHigh", Variant(3.0));
        Put(entry.get(), L"Interval", Variant(0.01));
    }
    k10::com::InvokeByName(chart.get(), L"Draw", DISPATCH_METHOD, {});

    long failed = FailedSamples(Get(chart.get(), L"Errors"));
    std::printf("chart_png: drew %d functions, %ld samples failed\n", static_cast<int>(std::size(kFunctions)), failed);

    Variant picture = Get(chart.get(), L"Picture");
    Ptr<IPicture> pic;
    if ((picture.raw().vt == VT_DISPATCH || picture.raw().vt == VT_UNKNOWN) && picture.raw().punkVal)
        picture.raw().punkVal->QueryInterface(IID_IPicture, pic.putVoid());
    if (!pic) throw std::runtime_error("Chart.Picture is not a picture");
    k10::com::InvokeByName(chart.get(), L"Delete", DISPATCH_METHOD, {});
    k10::com::InvokeByName(set.get(), L"Delete", DISPATCH_METHOD, {});
    return pic;
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t buf[MAX_PATH];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, buf, nullptr);
    return n && n < MAX_PATH ? std::wstring(buf, n) : path;
}

int Run(int argc, wchar_t** argv) {
    std::wstring first = argc > 1 ? argv[1] : L"";
    if (first == L"--check-png") {
        if (argc < 3) throw std::runtime_error("--check-png needs a path");
        std::wstring path = FullPath(argv[2]);
        long differ = chartpng::CheckPngWriter(path);
        std::printf("chart_png: %ls: %ld pixels differ after the round trip\n", path.c_str(), differ);
        return differ == 0 ? 0 : 1;
    }
    auto global = CreateGlobal();
    if (first == L"--has-charts") return HasCharts(global.get()) ? 0 : kNoCharts;
    if (!HasCharts(global.get())) {
        std::fprintf(stderr, "chart_png: Korvel10.Global has no member Charts\n");
        return kNoCharts;
    }
    std::wstring path = FullPath(first.empty() ? L"chart.png" : first);
    auto pic = DrawChart(global.get());
    SIZE size = chartpng::WritePicturePng(pic.get(), path);
    std::printf("chart_png: wrote %ld x %ld pixels to %ls\n", static_cast<long>(size.cx), static_cast<long>(size.cy),
        path.c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (FAILED(OleInitialize(nullptr))) return 1;
    int rc = 1;
    try {
        rc = Run(argc, argv);
    } catch (const k10::com::Error& e) {
        std::fprintf(stderr, "chart_png: %ls: %ls (0x%08lX)\n", e.source.c_str(), e.description.c_str(),
            static_cast<unsigned long>(e.number));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_png: %s\n", e.what());
    }
    OleUninitialize();
    return rc;
}
