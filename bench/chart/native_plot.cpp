#include "native_plot.h"
#include <cmath>
#include <stdexcept>
#include "forms/pump.h"

namespace bench {

namespace {

constexpr wchar_t kWindowClass[] = L"NativePlotWindow";

HWND MakeWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kWindowClass, L"plot", WS_POPUP, 0, 0, 312, 213, nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

NativePlot::NativePlot(int width, int height) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp_) throw std::runtime_error("cannot create the DIB section");
    bits_ = static_cast<uint32_t*>(bits);
    window_ = MakeWindow();
    if (!window_) {
        DeleteObject(bmp_);
        throw std::runtime_error("cannot create the window");
    }
}

NativePlot::~NativePlot() {
    DestroyWindow(window_);
    DeleteObject(bmp_);
}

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

long NativePlot::SweepPumping(double xLow, double xHigh, double step, double yLow, double yHigh) {
    const size_t n = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < n; ++i) bits_[i] = 0xFFFFFF;
    const float left = static_cast<float>(xLow), top = static_cast<float>(yHigh);
    const double sx = width_ / (static_cast<double>(static_cast<float>(xHigh)) - left);
    const double sy = height_ / (static_cast<double>(static_cast<float>(yLow)) - top);
    long samples = 0;
    for (double x = xLow; x <= xHigh; x += step, ++samples) {
        const double y = 2 * x * x + std::sin(x);
        const long px = std::lrint((static_cast<double>(static_cast<float>(x)) - left) * sx);
        const long py = std::lrint((static_cast<double>(static_cast<float>(y)) - top) * sy);
        if (px >= 0 && px < width_ && py >= 0 && py < height_) bits_[static_cast<size_t>(py) * width_ + px] = 0x000000;
        if (samples % 100 == 0) k10::forms::PumpMessages();  // the loop a native program writes
    }
    GdiFlush();
    return samples;
}

}  // namespace bench
