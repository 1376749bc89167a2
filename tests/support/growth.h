// Whether a call's time grows faster than the size of its input, judged against a control: an
// operation on the same input that is linear for certain (a copy of the same text, say),
// measured in the same process and the same rounds. A busy machine slows both alike (other
// processes' turns, memory shared with them, the caches the larger input leaves), so the
// control's growth stands for what linear growth looks like at that moment.
#pragma once
#include <functional>

namespace k10::test {

struct GrowthFigures {
    // Best seconds of the rounds at the small and the large size.
    double memberSmall = 0, memberLarge = 0, controlSmall = 0, controlLarge = 0;
    int attempts = 1;  // measurements made; more than one when a result looked superlinear
    double memberRatio() const;
    double controlRatio() const;
    // How many times faster than the control's the member's time grows (1: alike).
    double excess() const;
};

struct GrowthCheck {
    // Makes the input of the small (false) or the large (true) size before each timed pair of
    // calls (optional; not timed). The control runs first, on the input as made.
    std::function<void(bool large)> prepare;
    // One call at a size, timed.
    std::function<void(bool large)> member, control;
    int rounds = 5;      // per size; each round times member and control at both sizes
    double allowed = 3;  // the most excess counted as linear
    // Judged only when the member at the large size takes at least this many times as long as
    // the control: a member that costs a few copies of its input answers at once, and its ratio
    // is the noise of the allocator and of the other processes' turns.
    double judgedFrom = 0;
    int attempts = 3;  // a suspect result is measured again, up to this many times in all

    GrowthFigures measure() const;
    bool judged(const GrowthFigures& f) const;
    bool superlinear(const GrowthFigures& f) const;
    // Measures until a result is not superlinear or the attempts are used up: the figures with
    // the least excess, so that one unlucky measurement does not fail.
    GrowthFigures judge() const;
};

}  // namespace k10::test
