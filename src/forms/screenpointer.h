// The screen's mouse pointer shape, as the forms runtime keeps it for each thread: read it, set
// it (0 the default pointer, 11 the hourglass, 1 to 15 the standard shapes) and restore it.
#pragma once
#include <cstdint>

namespace k10::forms {

inline constexpr int32_t kPointerDefault = 0;
inline constexpr int32_t kPointerHourglass = 11;

// The calling thread's pointer shape (kPointerDefault until set).
int32_t ScreenPointer();
// Sets the shape and shows its cursor; kPointerDefault brings back the cursor that was shown
// before the first other shape. Shapes outside 0 to 15 are runtime error 380.
void SetScreenPointer(int32_t shape);

// Shows the hourglass for a scope and restores the shape found at its start on every way out
// (or earlier, by Restore()).
class HourglassScope {
public:
    HourglassScope();
    ~HourglassScope() { Restore(); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;
    void Restore() noexcept;

private:
    int32_t saved_;
    bool active_ = true;
};

}  // namespace k10::forms
