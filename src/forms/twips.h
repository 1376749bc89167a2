// Twips (1440 per inch) and screen pixels.
#pragma once
#include <cstdint>
#include "forms/gdi.h"

namespace k10::forms {

// Twips to pixels at the screen's resolution, rounded to the nearest pixel.
inline int TwipsToPixels(int64_t tw, bool vertical = false) {
    const int64_t dpi = ScreenDpi(vertical);
    const int64_t n = tw * dpi;
    return static_cast<int>(n >= 0 ? (n + 720) / 1440 : -((-n + 720) / 1440));
}
inline int32_t PixelsToTwips(int px, bool vertical = false) {
    return static_cast<int32_t>(static_cast<int64_t>(px) * 1440 / ScreenDpi(vertical));
}

}  // namespace k10::forms
