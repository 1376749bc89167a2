// SIN and COS against the platform's sin and cos to the bit, through Expressions reading their x
// from a set: as a function of a variable (SIN(x)), of a computed value (SIN(x*1)) and of a
// variable defined by a term (SIN(y), y = x*3, whose product is rounded to a double first):
// zeros, subnormals, the multiples of pi/4, the arguments around 2^63 where the processor's
// instruction stops reducing and the runtime reduces, the largest doubles, and a seeded sample
// of all finite doubles and of ordinary numbers. K10_TRIG sets how many operands are compared
// (default 100,000), K10_TRIG_SEED the seed.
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
using namespace k10::test;

namespace {

double Operand(std::mt19937_64& rng, long long i) {
    if (i % 2 == 0) return AnyFiniteDouble(rng);
    return (static_cast<double>(rng() >> 11) / 4503599627370496.0 - 1) * 1000;
}

std::vector<double> Edges() {
    const double pi = 3.14159265358979323846, big = std::ldexp(1.0, 63);
    std::vector<double> edges = {0.0, 1, 1.5, 4.9e-324, 2.2250738585072009e-308, DBL_MIN, 1e-300, 1e-8, 100, 1e6, 1e15, 1e18, big,
        1e19, 1e22, 1e300, DBL_MAX};
    for (int k = 1; k <= 16; ++k) edges.push_back(k * pi / 4);
    for (int k : {1000, 1000000}) edges.push_back(k * pi);
    const size_t n = edges.size();
    for (size_t i = 0; i < n; ++i) {
        edges.push_back(std::nextafter(edges[i], HUGE_VAL));
        edges.push_back(std::nextafter(edges[i], 0.0));
    }
    for (size_t i = 0, m = edges.size(); i < m; ++i) edges.push_back(-edges[i]);
    std::vector<double> finite;
    for (double d : edges)
        if (std::isfinite(d)) finite.push_back(d);
    return finite;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(Trigonometry, SineAndCosineAreThePlatforms) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Obj(Call(g.get(), L"VarSets")).get(), L"Add"));
    Ptr<IDispatch> x = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    Ptr<IDispatch> y = Obj(Call(set.get(), L"Add", {Variant(L"y")}));
    EXPECT_TRUE(SetEString(Obj(Call(y.get(), L"Expression")).get(), L"x*3").ok());
    struct Form {
        const wchar_t* term;
        double (*platform)(double);
    };
    const Form forms[] = {{L"SIN(x)", [](double d) { return std::sin(d); }}, {L"SIN(x*1)", [](double d) { return std::sin(d); }},
        {L"COS(x)", [](double d) { return std::cos(d); }}, {L"COS(x*1)", [](double d) { return std::cos(d); }},
        {L"SIN(y)", [](double d) { return std::sin(d * 3); }}, {L"COS(y)", [](double d) { return std::cos(d * 3); }}};
    std::vector<Ptr<IDispatch>> terms;
    for (const Form& f : forms) terms.push_back(NewExpr(f.term, set.get()));

    const std::vector<double> edges = Edges();
    const long long count = EnvNumber("K10_TRIG", 100000);
    const uint64_t seed = static_cast<uint64_t>(EnvNumber("K10_TRIG_SEED", 20270104));
    std::mt19937_64 rng(seed);
    long long differences = 0;
    for (long long i = 0; i < count + static_cast<long long>(edges.size()); ++i) {
        const volatile double d = i < static_cast<long long>(edges.size()) ? edges[static_cast<size_t>(i)] : Operand(rng, i);
        Put(x.get(), L"Value", Variant(static_cast<double>(d)));
        const volatile double held = R8(Call(x.get(), L"Value"));  // -0 is held as 0
        for (size_t k = 0; k < std::size(forms); ++k) {
            const double expected = forms[k].platform(held);  // at run time: held is volatile
            const Outcome o = TryId(terms[k].get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {});
            if (std::isnan(expected) ? static_cast<bool>(Fails(o, frame::RuntimeErrorNumber(6), L"Korvel10.Expression"))
                                     : o.ok() && o.value.vt() == VT_R8 && SameBits(o.value.raw().dblVal, expected))
                continue;
            ++differences;
            std::printf("difference: %ls at x = %.17g: platform %.17g, term %s %.17g\n", forms[k].term, static_cast<double>(held),
                expected, o.ok() ? "gives" : "fails", o.ok() ? o.value.raw().dblVal : 0.0);
        }
    }
    std::printf("%lld operands (seed %llu), %lld differences\n", count + static_cast<long long>(edges.size()),
        static_cast<unsigned long long>(seed), differences);
    EXPECT_EQ(differences, 0);
    Call(set.get(), L"Delete");
}
