// The native peer of a chart sweep: the same samples computed in C++ and set as pixels of a
// 32-bit DIB section of the chart's size, with the chart's user scale; a hidden top-level window
// of its own on the thread, as the chart's container form has.
#pragma once
#include <windows.h>
#include <cstdint>

namespace bench {

class NativePlot {
public:
    NativePlot(int width, int height);
    NativePlot(const NativePlot&) = delete;
    NativePlot& operator=(const NativePlot&) = delete;
    ~NativePlot();

    // Clears to white, then plots sin(x) for x = xLow, xLow + step, ... up to xHigh in the scale
    // left xLow, right xHigh, top yHigh, bottom yLow. Returns the number of samples.
    long Sweep(double xLow, double xHigh, double step, double yLow, double yHigh);
    // The same for 2x^2+sin(x), letting the thread process its pending messages at every 100th
    // sample index, as Chart.Draw does. Returns the number of samples.
    long SweepPumping(double xLow, double xHigh, double step, double yLow, double yHigh);
    uint32_t pixel(int x, int y) const { return bits_[static_cast<size_t>(y) * width_ + x]; }

private:
    int width_, height_;
    HBITMAP bmp_ = nullptr;
    HWND window_ = nullptr;
    uint32_t* bits_ = nullptr;
};

}  // namespace bench
