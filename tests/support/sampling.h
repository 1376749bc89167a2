// Seeded samples for the suites that compare many operands with the platform: a count or seed
// taken from the environment, and any finite double.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace k10::test {

// The number in environment variable name, or fallback when it is unset or empty.
inline long long EnvNumber(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

// A double of random bits that is finite: every exponent equally likely.
inline double AnyFiniteDouble(std::mt19937_64& rng) {
    for (;;) {
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) return d;
    }
}

}  // namespace k10::test
