// Bitmaps to PNG files through the platform's imaging component (WIC).
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <cstdint>
#include <string>
#include <vector>

namespace chartpng {

// Pixels of a bitmap as 24-bit BGR rows, top row first, each row padded to 4 bytes.
struct Pixels {
    int width = 0;
    int height = 0;
    UINT stride = 0;
    std::vector<uint8_t> bgr;
};

// Reads any bitmap's pixels (GetDIBits); throws std::runtime_error when it cannot.
Pixels ReadBitmap(HBITMAP bmp);
// Encodes the bitmap as a PNG file at path (a Windows path); throws std::runtime_error naming the failed step.
void WritePng(HBITMAP bmp, const std::wstring& path);
// Encodes a bitmap picture's bitmap (IPicture of type PICTYPE_BITMAP); returns its size in pixels.
SIZE WritePicturePng(IPicture* picture, const std::wstring& path);

}  // namespace chartpng
