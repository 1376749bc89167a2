// Ours against a peer in the same process: each side's batch size grown until one batch takes
// a minimum time, then three batches of each, the order alternating (ours first, peer first,
// ours first); the medians per operation. ratio() = peer / ours: above 1 means we are faster.
#pragma once
#include <algorithm>
#include <cstdio>
#include <functional>
#include "clock.h"

namespace bench {

// Runs n operations.
using Batch = std::function<void(long n)>;

struct Pair {
    double ours = 0, peer = 0;  // seconds per operation (medians)
    double ratio() const { return ours > 0 ? peer / ours : 0; }
};

// Seconds for one batch of n.
inline double Time(const Batch& f, long n) {
    double t0 = Seconds();
    f(n);
    return Seconds() - t0;
}

// The batch size that takes at least minSeconds (at least 1; maxN caps it).
inline long Calibrate(const Batch& f, double minSeconds, long maxN = 1L << 30) {
    long n = 1;
    for (;;) {
        double t = Time(f, n);
        if (t >= minSeconds || n >= maxN) return n;
        double grow = t > 0 ? std::min(16.0, std::max(2.0, 1.3 * minSeconds / t)) : 16.0;
        n = std::min(maxN, static_cast<long>(static_cast<double>(n) * grow) + 1);
    }
}

inline double Median3(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// nOurs, nPeer: batch sizes already known (0: calibrated here).
inline Pair SideBySide(const Batch& ours, const Batch& peer, double minSeconds = 0.05, long nOurs = 0, long nPeer = 0) {
    const long no = nOurs ? nOurs : Calibrate(ours, minSeconds), np = nPeer ? nPeer : Calibrate(peer, minSeconds);
    double o[3], p[3];
    for (int r = 0; r < 3; ++r) {
        if (r % 2 == 0) {
            o[r] = Time(ours, no);
            p[r] = Time(peer, np);
        } else {
            p[r] = Time(peer, np);
            o[r] = Time(ours, no);
        }
    }
    return {Median3(o[0], o[1], o[2]) / static_cast<double>(no), Median3(p[0], p[1], p[2]) / static_cast<double>(np)};
}

inline const char* Arch() { return sizeof(void*) == 8 ? "x64" : "x86"; }

// One line: what, both times in microseconds, the ratio and whether it meets the goal (goal 0: none).
inline void Row(const char* what, const char* peerName, const Pair& p, double goal = 0) {
    std::printf("%-44s ours %10.3f us  %-18s %10.3f us  ratio %6.2f", what, p.ours * 1e6, peerName, p.peer * 1e6, p.ratio());
    if (goal > 0) std::printf("  (goal %.1f: %s)", goal, p.ratio() >= goal ? "met" : "MISSED");
    std::printf("\n");
}

// One line for a cost against a peer: ours / peer (below 1: we are faster) and whether it stays
// within the goal (goal 0: none).
inline void CostRow(const char* what, const char* peerName, const Pair& p, double goal = 0) {
    const double cost = p.peer > 0 ? p.ours / p.peer : 0;
    std::printf("%-44s ours %10.3f us  %-18s %10.3f us  ours/peer %6.2f", what, p.ours * 1e6, peerName, p.peer * 1e6, cost);
    if (goal > 0) std::printf("  (goal at most %g: %s)", goal, cost <= goal ? "met" : "MISSED");
    std::printf("\n");
}

}  // namespace bench
