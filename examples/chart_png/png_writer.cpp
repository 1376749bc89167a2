#include "png_writer.h"
#include <olectl.h>
#include <wincodec.h>
#include <cstdio>
#include <stdexcept>
#include "com_client.h"
#include "gdi_handles.h"

using k10example::Ref;

namespace chartpng {
namespace {

void Check(HRESULT hr, const char* step) {
    if (SUCCEEDED(hr)) return;
    char text[160];
    std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", step, static_cast<unsigned long>(hr));
    throw std::runtime_error(text);
}

// Rounds the row's bytes up to a multiple of 4, the row alignment GetDIBits uses: a width of 5
// gives 15 + 3 = 18, which the mask cuts to 16.
UINT StrideOf(int width) { return (static_cast<UINT>(width) * 3 + 3) & ~3u; }

Ref<IWICImagingFactory> Factory() {
    Ref<IWICImagingFactory> f;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, f.putVoid()),
        "creating the imaging factory");
    return f;
}

}  // namespace

Pixels ReadBitmap(HBITMAP bmp) {
    BITMAP info{};
    if (!bmp || !GetObjectW(bmp, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        throw std::runtime_error("not a bitmap");
    Pixels px;
    px.width = info.bmWidth;
    px.height = info.bmHeight;
    px.stride = StrideOf(px.width);
    px.bgr.resize(static_cast<size_t>(px.stride) * px.height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = px.width;
    bi.bmiHeader.biHeight = -px.height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    ScreenDc dc;
    // GetDIBits returns the number of rows it copied, so a partial read fails here as well as a
    // refused one.
    if (GetDIBits(dc.get(), bmp, 0, static_cast<UINT>(px.height), px.bgr.data(), &bi, DIB_RGB_COLORS) != px.height)
        throw std::runtime_error("reading the bitmap's pixels failed");
    return px;
}

void WritePng(HBITMAP bmp, const std::wstring& path) {
    Pixels px = ReadBitmap(bmp);
    auto factory = Factory();
    Ref<IWICStream> stream;
    Check(factory->CreateStream(stream.put()), "creating the file stream");
    Check(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), "opening the file");
    Ref<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), "creating the PNG encoder");
    Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "starting the PNG encoder");
    Ref<IWICBitmapFrameEncode> frame;
    Ref<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.put(), options.put()), "creating the frame");
    Check(frame->Initialize(options.get()), "starting the frame");
    Check(frame->SetSize(static_cast<UINT>(px.width), static_cast<UINT>(px.height)), "setting the size");
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), "setting the pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) throw std::runtime_error("the PNG encoder refuses 24-bit BGR pixels");
    Check(frame->WritePixels(static_cast<UINT>(px.height), px.stride, static_cast<UINT>(px.bgr.size()), px.bgr.data()),
        "writing the pixels");
    Check(frame->Commit(), "finishing the frame");
    Check(encoder->Commit(), "finishing the file");
}

SIZE WritePicturePng(IPicture* picture, const std::wstring& path) {
    SHORT type = PICTYPE_UNINITIALIZED;
    OLE_HANDLE handle = 0;
    if (!picture || FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
        throw std::runtime_error("the picture holds no bitmap");
    // The handle still belongs to the picture, so it is used here but not deleted.
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP info{};
    GetObjectW(bmp, sizeof info, &info);
    WritePng(bmp, path);
    return {info.bmWidth, info.bmHeight};
}

}  // namespace chartpng
