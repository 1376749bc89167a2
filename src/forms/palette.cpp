/*
 * Looks up one of sixteen fixed colours, checking the number before it indexes the table.
 */
#include "forms/palette.h"
#include "frame/errors.h"

namespace k10::forms {

using namespace k10::frame;

COLORREF PaletteColour(int n) {
    // In 1 to 6, bit 1 adds blue, 2 green and 4 red; 9 to 14 repeat this at full strength.
    static constexpr COLORREF kColours[16] = {
        RGB(0, 0, 0),
        RGB(0, 0, 128),
        RGB(0, 128, 0),
        RGB(0, 128, 128),
        RGB(128, 0, 0),
        RGB(128, 0, 128),
        RGB(128, 128, 0),
        RGB(192, 192, 192),
        RGB(128, 128, 128),
        RGB(0, 0, 255),
        RGB(0, 255, 0),
        RGB(0, 255, 255),
        RGB(255, 0, 0),
        RGB(255, 0, 255),
        RGB(255, 255, 0),
        RGB(255, 255, 255),
    };
    if (n < 0 || n > 15) RaiseRuntime(5);
    return kColours[n];
}

}  // namespace k10::forms
