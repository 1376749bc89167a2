// The seeded generators of the fuzz suites and the check that an answer is a value or a clean
// error. The seed comes from K10_FUZZ_SEED (decimal) when set, else a fixed one, so that a run
// of make test is repeatable; every failure names its seed and case number.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "cases/shown.h"
#include "frame/errors.h"
#include "support/dispatch.h"

namespace k10::test {

// A small fast generator (SplitMix64): the same seed gives the same cases on both
// architectures.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    uint32_t below(uint32_t n) { return n ? static_cast<uint32_t>(next() % n) : 0; }
    bool chance(uint32_t percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    uint64_t s_;
};

inline uint64_t FuzzSeed(uint64_t fallback) {
    const char* s = std::getenv("K10_FUZZ_SEED");
    return s && *s ? std::strtoull(s, nullptr, 10) : fallback;
}

// A failed call is clean when it is an exception with a number, the library's source and the
// description that belongs to its number (a runtime error's standard text, or the library's
// own message for its number).
inline ::testing::AssertionResult CleanError(const Outcome& o) {
    if (o.hr != DISP_E_EXCEPTION) return ::testing::AssertionFailure() << "answered hr 0x" << std::hex << o.hr;
    if (!FAILED(o.number)) return ::testing::AssertionFailure() << "exception without an error number";
    if (o.source.rfind(L"Korvel10", 0) != 0) return ::testing::AssertionFailure() << "source " << Shown(o.source);
    std::wstring expected;
    if (int n = frame::RuntimeErrorOf(o.number)) expected = frame::RuntimeDescription(n);
    else expected = frame::GetErrDescription(o.number);
    if (o.description.empty() || o.description != expected)
        return ::testing::AssertionFailure() << "number 0x" << std::hex << o.number << " with the description "
                                             << Shown(o.description) << " (its own is " << Shown(expected) << ")";
    return ::testing::AssertionSuccess();
}

// A successful call that yields a number is a finite double: an overflow is an error, never a
// value.
inline ::testing::AssertionResult FiniteNumber(const Outcome& o) {
    if (o.value.vt() != VT_R8) return ::testing::AssertionFailure() << "value of type " << o.value.vt();
    if (!std::isfinite(o.value.raw().dblVal)) return ::testing::AssertionFailure() << "value " << o.value.raw().dblVal;
    return ::testing::AssertionSuccess();
}

}  // namespace k10::test
