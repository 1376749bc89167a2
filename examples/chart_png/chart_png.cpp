// A chart of three functions drawn by the library and its picture written as a PNG file through
// the platform's imaging component (WIC).
//   chart_png [PATH]     writes PATH (default chart.png in the current folder)
// It prints how many samples failed and the picture's size in pixels. Exit status 0 on success.
#include <windows.h>
#include <olectl.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include <string>
#include "com_client.h"
#include "korvel10.h"
#include "png_writer.h"

using namespace k10example;

namespace {

struct Function {
    const wchar_t* name;
    const wchar_t* term;
};
// Drawn in palette colours 0, 1, 2 (black, blue, green) by their order.
constexpr Function kFunctions[] = {{L"sine", L"SIN(x)"}, {L"parabola", L"x^2/4-1"}, {L"absolute", L"(|x|)/2"}};

// The sum of Chart.Errors, an array of counts per error number (of longs, or of Variants holding them).
long FailedSamples(const VARIANT& errors) {
    if (!(errors.vt & VT_ARRAY) || !errors.parray) throw std::runtime_error("Chart.Errors is not an array");
    SAFEARRAY* a = errors.parray;
    VARTYPE vt = VT_EMPTY;
    LONG lo = 0, hi = -1;
    SafeArrayGetVartype(a, &vt);
    SafeArrayGetLBound(a, 1, &lo);
    SafeArrayGetUBound(a, 1, &hi);
    long sum = 0;
    for (LONG i = lo; i <= hi; ++i) {
        Var n;
        if (vt == VT_VARIANT) {
            SafeArrayGetElement(a, &i, &n.v);
        } else if (vt == VT_I4) {
            n.v.vt = VT_I4;
            SafeArrayGetElement(a, &i, &n.v.lVal);
        }
        Var count;
        if (SUCCEEDED(VariantChangeType(&count.v, &n.v, 0, VT_I4))) sum += count.v.lVal;
    }
    return sum;
}

void Put(IDispatch* obj, DISPID id, double value) {
    Var v(value);
    Call(obj, id, DISPATCH_PROPERTYPUT, {&v.v});
}

// Draws the chart and returns its picture, which stays valid after the chart is gone.
Ref<IPicture> DrawChart() {
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    Var charts, sets, chart, set, entries, errors, picture;
    Call(global.get(), K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global.get(), K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var name(L"chart_png");
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&name.v}, &chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&name.v}, &set.v);
    Var setRef(set.object());
    Call(chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Put(chart.object(), K10_DISPID_Chart_CoordMetric, 1.0);
    Put(chart.object(), K10_DISPID_Chart_PictureWidth, 7200.0);  // twips: 480 x 320 pixels at 96 dpi
    Put(chart.object(), K10_DISPID_Chart_PictureHeight, 4800.0);
    Call(chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);
    for (const Function& f : kFunctions) {
        Var entryName(f.name), entry, expression, term(f.term);
        Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&entryName.v}, &entry.v);
        Call(entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
        Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&term.v});
        Put(entry.object(), K10_DISPID_FncInfo_XLow, -4.0);
        Put(entry.object(), K10_DISPID_FncInfo_XHigh, 4.0);
        Put(entry.object(), K10_DISPID_FncInfo_YLow, -1.5);
        Put(entry.object(), K10_DISPID_FncInfo_YHigh, 3.0);
        Put(entry.object(), K10_DISPID_FncInfo_Interval, 0.01);
    }
    Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
    Call(chart.object(), K10_DISPID_Chart_Errors, DISPATCH_PROPERTYGET, {}, &errors.v);
    std::printf("chart_png: drew %d functions, %ld samples failed\n", static_cast<int>(std::size(kFunctions)),
        FailedSamples(errors.v));

    Call(chart.object(), K10_DISPID_Chart_Picture, DISPATCH_PROPERTYGET, {}, &picture.v);
    Ref<IPicture> pic;
    if (FAILED(picture.object()->QueryInterface(IID_IPicture, pic.putVoid())))
        throw std::runtime_error("Chart.Picture is not a picture");
    Call(chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
    return pic;
}

// A command line argument, in the ANSI code page.
std::wstring FromAnsi(const char* s) {
    std::wstring out(MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), static_cast<int>(out.size()));
    if (!out.empty()) out.pop_back();  // the terminating zero
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::wstring path = argc > 1 ? FromAnsi(argv[1]) : L"chart.png";
    return RunExample("chart_png", [&] {
        Ref<IPicture> pic = DrawChart();
        const SIZE size = chartpng::WritePicturePng(pic.get(), path);
        const size_t slash = path.find_last_of(L"\\/");
        std::printf("chart_png: wrote %ld x %ld pixels to %ls\n", static_cast<long>(size.cx), static_cast<long>(size.cy),
            (slash == std::wstring::npos ? path : path.substr(slash + 1)).c_str());
    });
}
