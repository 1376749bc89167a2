// Saving a chart's picture from C++: Chart.Picture is a bitmap picture; its Handle is an HBITMAP
// whose pixels GetDIBits reads (examples/chart_png writes them as a PNG file through the imaging
// component). This platform's IPicture::SaveAsFile writes nothing for a bitmap: shown at the end.
#include <windows.h>
#include <olectl.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "com_client.h"
#include "korvel10.h"

using namespace k10example;

namespace {

// Draws a chart of one function.
void DrawChart(IDispatch* global, Var& chart, Var& set) {
    Var charts, sets, entries, entry, expression;
    Call(global, K10_DISPID_Global_Charts, DISPATCH_PROPERTYGET, {}, &charts.v);
    Call(global, K10_DISPID_Global_VarSets, DISPATCH_PROPERTYGET, {}, &sets.v);
    Var name(L"picture");
    Call(charts.object(), K10_DISPID_Charts_Add, DISPATCH_METHOD, {&name.v}, &chart.v);
    Call(sets.object(), K10_DISPID_VarSets_Add, DISPATCH_METHOD, {&name.v}, &set.v);
    Var setRef(set.object());
    Call(chart.object(), K10_DISPID_Chart_VarSet, DISPATCH_PROPERTYPUTREF, {&setRef.v});
    Call(chart.object(), K10_DISPID_Chart_FncInfos, DISPATCH_PROPERTYGET, {}, &entries.v);
    Call(entries.object(), K10_DISPID_FncInfos_Add, DISPATCH_METHOD, {&name.v}, &entry.v);
    Call(entry.object(), K10_DISPID_FncInfo_Expression, DISPATCH_PROPERTYGET, {}, &expression.v);
    Var term(L"SIN(x)"), xLow(-3.0), xHigh(3.0), yLow(-1.5), yHigh(1.5), step(0.01), metric(1.0);
    Call(expression.object(), K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {&term.v});
    Call(entry.object(), K10_DISPID_FncInfo_XLow, DISPATCH_PROPERTYPUT, {&xLow.v});
    Call(entry.object(), K10_DISPID_FncInfo_XHigh, DISPATCH_PROPERTYPUT, {&xHigh.v});
    Call(entry.object(), K10_DISPID_FncInfo_YLow, DISPATCH_PROPERTYPUT, {&yLow.v});
    Call(entry.object(), K10_DISPID_FncInfo_YHigh, DISPATCH_PROPERTYPUT, {&yHigh.v});
    Call(entry.object(), K10_DISPID_FncInfo_Interval, DISPATCH_PROPERTYPUT, {&step.v});
    Call(chart.object(), K10_DISPID_Chart_CoordMetric, DISPATCH_PROPERTYPUT, {&metric.v});
    Call(chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
}

void Run() {
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    Var chart, set;
    DrawChart(global.get(), chart, set);
    Var picture;
    Call(chart.object(), K10_DISPID_Chart_Picture, DISPATCH_PROPERTYGET, {}, &picture.v);
    Ref<IPicture> pic;
    if (FAILED(picture.object()->QueryInterface(IID_IPicture, pic.putVoid()))) throw std::runtime_error("no IPicture");
    SHORT type = 0;
    OLE_HANDLE handle = 0;
    pic->get_Type(&type);
    pic->get_Handle(&handle);
    std::printf("Picture type %d (%s)\n", type, type == PICTYPE_BITMAP ? "a bitmap" : "not a bitmap");

    // The pixels through the bitmap handle, as 32-bit rows from the top.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    size_t inked = 0;
    for (DWORD p : pixels) inked += (p & 0xFFFFFF) != 0xFFFFFF;
    std::printf("GetDIBits: %ld x %ld pixels, %d rows read, %s\n", static_cast<long>(bm.bmWidth), static_cast<long>(bm.bmHeight), rows,
        inked > 0 ? "some of them drawn" : "nothing drawn");

    // IPicture::SaveAsFile into a memory stream.
    Ref<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    LONG written = -1;
    HRESULT hr = pic->SaveAsFile(stream.get(), TRUE, &written);
    STATSTG st{};
    stream->Stat(&st, STATFLAG_NONAME);
    std::printf("IPicture::SaveAsFile: 0x%08lx, %ld bytes reported, %lu bytes in the stream\n", static_cast<unsigned long>(hr),
        static_cast<long>(written), static_cast<unsigned long>(st.cbSize.QuadPart));

    Call(chart.object(), K10_DISPID_Chart_Delete, DISPATCH_METHOD);
    Call(set.object(), K10_DISPID_VarSet_Delete, DISPATCH_METHOD);
}

}  // namespace

int main() {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int rc = 0;
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_picture: %s\n", e.what());
        rc = 1;
    }
    CoUninitialize();
    return rc;
}
