// Saving a chart's picture from C++: Chart.Picture is a bitmap picture; its Handle is an HBITMAP
// whose pixels GetDIBits reads (examples/chart_png writes them as a PNG file through the imaging
// component). This platform's IPicture::SaveAsFile writes nothing for a bitmap: shown at the end.
#include <windows.h>
#include <olectl.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "guide_chart.h"

using namespace k10example;

namespace {

void Run() {
    Ref<IDispatch> global = Create(CLSID_Korvel10_Global, DIID_Korvel10_Global);
    OneEntryChart c;
    MakeChart(global.get(), L"picture", L"SIN(x)", -3, 3, -1.5, 1.5, 0.01, c);
    Var metric(1.0), picture;
    Call(c.chart.object(), K10_DISPID_Chart_CoordMetric, DISPATCH_PROPERTYPUT, {&metric.v});
    Call(c.chart.object(), K10_DISPID_Chart_Draw, DISPATCH_METHOD);
    Call(c.chart.object(), K10_DISPID_Chart_Picture, DISPATCH_PROPERTYGET, {}, &picture.v);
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
    std::printf("GetDIBits: %ld x %ld pixels, %d rows read, %s\n", static_cast<long>(bm.bmWidth), static_cast<long>(bm.bmHeight),
        rows, inked > 0 ? "some of them drawn" : "nothing drawn");

    // IPicture::SaveAsFile into a memory stream.
    Ref<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    LONG written = -1;
    HRESULT hr = pic->SaveAsFile(stream.get(), TRUE, &written);
    STATSTG st{};
    stream->Stat(&st, STATFLAG_NONAME);
    std::printf("IPicture::SaveAsFile: 0x%08lx, %ld bytes reported, %lu bytes in the stream\n", static_cast<unsigned long>(hr),
        static_cast<long>(written), static_cast<unsigned long>(st.cbSize.QuadPart));

    DeleteChart(c);
}

}  // namespace

int main() { return RunExample("chart_picture", Run); }
