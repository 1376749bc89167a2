// x^2 against the platform's pow(x, 2) to the bit, through an Expression reading its x from a
// set: the edges of the double range, where the square overflows or becomes subnormal, and a
// seeded sample of all finite doubles, of those two boundary regions and of ordinary numbers.
// Every operand that a term can hold is finite: each value is checked before it is used.
// K10_SQUARES sets how many operands are compared (default 200,000), K10_SQUARES_SEED the seed.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include "support/areas/expr.h"
#include "support/sampling.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The operand of the i-th comparison.
double Operand(std::mt19937_64& rng, long long i) {
    switch (i % 3) {
    case 0: return AnyFiniteDouble(rng);
    case 1: {  // where the square leaves the normal range: exponents about -511 and 512
        const int exponent = static_cast<int>(rng() % 60) + (rng() % 2 ? -545 : 490);
        const double mantissa = 1 + static_cast<double>(rng() >> 11) / 9007199254740992.0;
        return std::ldexp(rng() % 2 ? -mantissa : mantissa, exponent);
    }
    default: return (static_cast<double>(rng() >> 11) / 4503599627370496.0 - 1) * 1000;
    }
}

}  // namespace

TEST(Squares, AreThePlatformsPowerOfTwo) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    Ptr<IDispatch> square = NewExpr(L"x^2", set.get());
    std::vector<double> operands = {0.0, -0.0, 1, -1, 1.5, 4.9e-324, -4.9e-324, 2.2250738585072009e-308, DBL_MIN, -DBL_MIN,
        DBL_MAX, -DBL_MAX, std::sqrt(DBL_MIN), std::sqrt(DBL_MAX), 1e154, -1e154, 1e-154, std::ldexp(1.0, 512),
        std::ldexp(1.0, -537), std::ldexp(1.0, -538), std::ldexp(1.0, -512), std::ldexp(1.0, -511)};
    for (double edge : std::vector<double>(operands))
        for (double d : {std::nextafter(edge, HUGE_VAL), std::nextafter(edge, -HUGE_VAL)})
            if (std::isfinite(d)) operands.push_back(d);
    const long long count = EnvNumber("K10_SQUARES", 200000);
    const uint64_t seed = static_cast<uint64_t>(EnvNumber("K10_SQUARES_SEED", 20261219));
    std::mt19937_64 rng(seed);
    volatile double two = 2;  // the platform's pow itself, not the compiler's folding of it
    long long differences = 0;
    for (long long i = 0; i < count + static_cast<long long>(operands.size()); ++i) {
        const double d = i < static_cast<long long>(operands.size()) ? operands[static_cast<size_t>(i)] : Operand(rng, i);
        Put(x.get(), L"Value", Variant(d));
        const volatile double expected = std::pow(d, two);
        const Outcome o = TryId(square.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {});
        bool same;
        if (!std::isfinite(expected)) {
            same = Fails(o, RuntimeErrorNumber(6), L"Korvel10.Expression");
        } else {
            const double e = expected;
            same = o.ok() && o.value.vt() == VT_R8 && std::memcmp(&o.value.raw().dblVal, &e, sizeof e) == 0;
        }
        if (same) continue;
        ++differences;
        std::printf("difference: x = %.17g: pow %.17g, x^2 %s %.17g\n", d, static_cast<double>(expected),
            o.ok() ? "gives" : "fails", o.ok() ? o.value.raw().dblVal : 0.0);
    }
    std::printf("%lld operands (seed %llu), %lld differences\n", count + static_cast<long long>(operands.size()),
        static_cast<unsigned long long>(seed), differences);
    EXPECT_EQ(differences, 0);
    Call(set.get(), L"Delete");
}
