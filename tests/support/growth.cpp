#include "support/growth.h"
#include <algorithm>
#include <chrono>

namespace k10::test {

namespace {

// The clock's resolution under Wine is 100 ns; a ratio of two times never divides by zero.
constexpr double kTick = 1e-7;

double Seconds(const std::function<void(bool)>& f, bool large) {
    const auto start = std::chrono::steady_clock::now();
    f(large);
    return std::max(kTick, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

double GrowthFigures::memberRatio() const { return memberLarge / memberSmall; }
double GrowthFigures::controlRatio() const { return controlLarge / controlSmall; }
double GrowthFigures::excess() const { return memberRatio() / controlRatio(); }

GrowthFigures GrowthCheck::measure() const {
    GrowthFigures f;
    f.memberSmall = f.memberLarge = f.controlSmall = f.controlLarge = 1e30;
    auto pair = [&](bool large, double& memberBest, double& controlBest) {
        if (prepare) prepare(large);
        controlBest = std::min(controlBest, Seconds(control, large));
        memberBest = std::min(memberBest, Seconds(member, large));
    };
    double unused = 1e30;
    pair(false, unused, unused);  // warm-up: what a first call sets up once is not growth
    for (int i = 0; i < rounds; ++i) {
        pair(false, f.memberSmall, f.controlSmall);
        pair(true, f.memberLarge, f.controlLarge);
    }
    return f;
}

bool GrowthCheck::judged(const GrowthFigures& f) const { return f.memberLarge >= judgedFrom * f.controlLarge; }

bool GrowthCheck::superlinear(const GrowthFigures& f) const { return judged(f) && f.excess() > allowed; }

GrowthFigures GrowthCheck::judge() const {
    GrowthFigures best = measure();
    for (int a = 2; a <= attempts && superlinear(best); ++a) {
        GrowthFigures again = measure();
        if (again.excess() < best.excess()) best = again;
        best.attempts = a;
    }
    return best;
}

}  // namespace k10::test
