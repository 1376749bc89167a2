#include "expr/numread.h"
#include <cstdint>

namespace k10::expr {

namespace {

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
    1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;
constexpr int kStep = 10;  // the conversion divides by at most 10^kStep at a time
constexpr uint64_t kExact = uint64_t(1) << 53;

}  // namespace

bool ReadPlainNumber(std::wstring_view text, wchar_t separator, double& out) {
    uint64_t m = 0;
    int scale = 0;  // the value is m * 10^scale
    int zeros = 0;  // zeros not yet taken into m (they may be trailing)
    bool digits = false, fraction = false;
    for (wchar_t c : text) {
        if (c == separator && !fraction) {
            fraction = true;
            continue;
        }
        if (c < L'0' || c > L'9') return false;
        digits = true;
        if (fraction) --scale;
        if (c == L'0') {
            ++zeros;
            continue;
        }
        for (; zeros > 0; --zeros) {
            if (m >= kExact / 10) return false;
            m *= 10;
        }
        m = m * 10 + static_cast<uint64_t>(c - L'0');
        if (m >= kExact) return false;
    }
    if (!digits) return false;
    if (m == 0) {
        out = 0;
        return true;
    }
    // Zeros after the last non-zero digit: in the fraction they only undo its scale.
    if (fraction) {
        const int inFraction = zeros < -scale ? zeros : -scale;
        scale += inFraction;
        zeros -= inFraction;
    }
    scale += zeros;
    if (scale < -kMaxPower || scale > kMaxPower) return false;
    const double d = static_cast<double>(m);
    if (scale < 0) {
        int k = -scale;
        double q = d;
        for (; k >= kStep; k -= kStep) q /= kPowers[kStep];
        out = k > 0 ? q / kPowers[k] : q;
    } else {
        out = d * kPowers[scale];
        if (out >= static_cast<double>(kExact)) return false;  // the product may be inexact
    }
    return true;
}

}  // namespace k10::expr
