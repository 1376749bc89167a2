// Rounding to nearest (ties to even) for as long as the scope lives, so that a drawing comes out
// the same whatever rounding mode its caller has set. The caller's own code (event and message
// handlers) runs in the caller's mode; a mode that it leaves behind is the one restored at the
// end. Nothing is switched while the caller rounds to nearest.
#pragma once
#include <cfenv>

namespace k10::chart {

class NearestRounding {
public:
    NearestRounding() : caller_(std::fegetround()) { Enter(); }
    ~NearestRounding() { Leave(); }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

    // Runs f in the caller's mode, however f ends.
    template <class F>
    void AsCaller(F&& f) {
        Leave();
        struct Back {
            NearestRounding& scope;
            ~Back() {
                scope.caller_ = std::fegetround();
                scope.Enter();
            }
        } back{*this};
        f();
    }

private:
    void Enter() const {
        if (caller_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    void Leave() const {
        if (caller_ != FE_TONEAREST) std::fesetround(caller_);
    }

    int caller_;
};

}  // namespace k10::chart
