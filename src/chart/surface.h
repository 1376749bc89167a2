// A chart's drawing surface: its own element of the container form's pictureBoxes array, held
// with a use of the container form for as long as the surface lives.
#pragma once
#include <cstdint>
#include "forms/picturebox.h"

namespace k10::chart {

class Surface {
public:
    // Counts a container use in and loads the lowest free element index.
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    forms::PictureBox& box() const { return *box_; }
    int16_t index() const { return index_; }

private:
    int16_t index_ = 0;
    forms::PictureBox* box_ = nullptr;
};

}  // namespace k10::chart
