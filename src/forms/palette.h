// The standard 16-colour palette by number.
#pragma once
#include <windows.h>

namespace k10::forms {

// Colour n (0..15) as COLORREF; other numbers raise runtime error 5.
COLORREF PaletteColour(int n);

}  // namespace k10::forms
