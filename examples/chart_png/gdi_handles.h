// Owning wrappers of the GDI handles the example uses.
#pragma once
#include <windows.h>
#include <utility>

namespace chartpng {

// A bitmap this program made (DeleteObject at the end).
class OwnedBitmap {
public:
    explicit OwnedBitmap(HBITMAP h = nullptr) : h_(h) {}
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    ~OwnedBitmap() {
        if (h_) DeleteObject(h_);
    }
    HBITMAP get() const { return h_; }

private:
    HBITMAP h_;
};

// The screen's device context, released at the end.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context with one bitmap selected into it until the end.
class MemoryDc {
public:
    explicit MemoryDc(HBITMAP bmp) : dc_(CreateCompatibleDC(nullptr)), old_(dc_ ? SelectObject(dc_, bmp) : nullptr) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() {
        if (!dc_) return;
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace chartpng
