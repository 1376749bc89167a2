/*
 * Ties one picture box element to an object's lifetime: the constructor counts a container use and
 * then loads the element, and the destructor undoes both in reverse order.
 */
#include "chart/surface.h"
#include <climits>
#include "forms/container.h"
#include "frame/errors.h"

namespace k10::chart {

using namespace k10::frame;

Surface::Surface() {
    forms::CountContainerUse(false);
    try {
        auto& array = forms::GetContainerForm().pictureBoxes();
        int16_t i = 1;
        while (array.loaded(i)) {
            // With 1 and 2 loaded, 3 is taken; this test keeps ++i from passing the int16_t range.
            if (i == INT16_MAX) RaiseRuntime(6);
            ++i;
        }
        box_ = &array.Load(i);
        index_ = i;
    } catch (...) {
        // A constructor that throws gets no destructor call, so the use is given back here.
        forms::CountContainerUse(true);
        throw;
    }
}

Surface::~Surface() {
    try {
        forms::GetContainerForm().pictureBoxes().Unload(index_);
    } catch (...) {}
    // A separate try, so the use is given back even when Unload throws.
    try {
        forms::CountContainerUse(true);
    } catch (...) {}
}

}  // namespace k10::chart
