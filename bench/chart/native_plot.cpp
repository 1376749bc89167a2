/*
 * Plots a sine curve straight into bitmap memory, as a baseline with no COM calls. The constructor
 * creates a 32-bit DIB section and keeps its pixel pointer; Sweep then writes through that
 * pointer, and the destructor frees the bitmap together with its pixels.
 */
#include "native_plot.h"
#include <cmath>
#include <stdexcept>

namespace bench {

NativePlot::NativePlot(int width, int height) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top and py * width_ + px finds
    // a pixel.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp_) throw std::runtime_error("cannot create the DIB section");
    bits_ = static_cast<uint32_t*>(bits);
}

NativePlot::~NativePlot() { DeleteObject(bmp_); }

long NativePlot::Sweep(double xLow, double xHigh, double step, double yLow, double yHigh) {
    const size_t n = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < n; ++i) bits_[i] = 0xFFFFFF;
    // sy is negative because y grows upwards: with height 200 and y from -1 to 1 it is -100, so y
    // = 1 gives row 0 and y = 0 gives row 100.
    const float sx = static_cast<float>(width_ / (xHigh - xLow)), sy = static_cast<float>(height_ / (yLow - yHigh));
    const float left = static_cast<float>(xLow), top = static_cast<float>(yHigh);
    long samples = 0;
    for (double x = xLow; x <= xHigh; x += step, ++samples) {
        double y = std::sin(x);
        int px = static_cast<int>(std::lround((static_cast<float>(x) - left) * sx));
        int py = static_cast<int>(std::lround((static_cast<float>(y) - top) * sy));
        // x = xHigh maps to px = width_, one past the last column, so that sample is counted but
        // not drawn.
        if (px >= 0 && px < width_ && py >= 0 && py < height_) bits_[static_cast<size_t>(py) * width_ + px] = 0x000000;
    }
    GdiFlush();
    return samples;
}

}  // namespace bench
