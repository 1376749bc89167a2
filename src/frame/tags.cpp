/*
 * Turns the thread's counter into a decimal tag; at INT32_MAX it raises error 6 and leaves the
 * counter unchanged.
 */
#include <climits>
#include "frame/errors.h"
#include "frame/libobject.h"
#include "frame/state.h"

namespace k10 {

std::wstring NextObjectTag() {
    int32_t& counter = State().nextObjectTag;
    std::wstring tag = std::to_wstring(counter);
    if (counter == INT32_MAX) RaiseRuntime(6);
    ++counter;
    return tag;
}

}  // namespace k10
