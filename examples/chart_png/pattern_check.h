// Checks the PNG writer without the chart classes: a bitmap drawn here is written through a
// picture object, read back and compared pixel by pixel.
#pragma once
#include <string>

namespace chartpng {

// Writes the test bitmap to path; returns the number of pixels that differ after reading it back.
long CheckPngWriter(const std::wstring& path);

}  // namespace chartpng
