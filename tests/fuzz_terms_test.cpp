// Seeded fuzzing of the term parser and evaluator: terms from the term grammar, the same terms
// mutated, and random strings of the term alphabet. Every answer is a finite number or a clean
// error; the same term answers the same twice. Cases that once failed stay as fixed tests.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <string>
#include "cases/term_rows.h"
#include "frame/library_object.h"
#include "support/areas/fuzz.h"
#include "fuzz_watchdog.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

// Terms stay short enough for any parser to answer at once: the suite is about what the
// answer is, the linear-time work is measured elsewhere.
constexpr size_t kLongestTerm = 300;
// Numbers up to and beyond the double range (a number beyond it is runtime error 6).
constexpr int kLongestNumber = kLongestFuzzNumber;

const wchar_t* const kFunctions[] = {L"SQR", L"EXP", L"LOG", L"SIN", L"COS", L"TAN", L"ATN", L"sin", L"Cos", L"tAN", L"exp"};
const wchar_t* const kUnknownFunctions[] = {L"ABS", L"SINH", L"FOO", L"SI", L"LN", L"E", L"PI"};

class TermGenerator {
public:
    explicit TermGenerator(Rng& rng) : rng_(rng) {}

    // A term of the grammar: sums of products of powers of signed atoms.
    std::wstring grammar(int depth = 0) {
        std::wstring s = product(depth);
        while (s.size() < kLongestTerm && rng_.chance(35)) {
            s += rng_.chance(50) ? L'+' : L'-';
            s += product(depth);
        }
        return s;
    }

    // A grammar term with a few characters changed, dropped, doubled or put in.
    std::wstring mutated() {
        std::wstring s = grammar();
        int edits = 1 + static_cast<int>(rng_.below(4));
        for (int i = 0; i < edits && !s.empty(); ++i) {
            size_t at = rng_.below(static_cast<uint32_t>(s.size()));
            switch (rng_.below(5)) {
            case 0: s.erase(at, 1); break;
            case 1: s.insert(at, 1, s[at]); break;
            case 2: s[at] = alphabetChar(); break;
            case 3: s.insert(at, 1, rng_.pick(L"()|-")); break;
            default: s.insert(at, rng_.pick(kUnknownFunctions)); break;
            }
        }
        return s;
    }

    // Random characters of the term alphabet (and a few outside it).
    std::wstring random() {
        std::wstring s;
        size_t n = rng_.below(rng_.chance(80) ? 24 : static_cast<uint32_t>(kLongestTerm));
        while (s.size() < n) {
            if (rng_.chance(8)) s += rng_.pick(kFunctions);
            else s += alphabetChar();
        }
        return s;
    }

private:
    wchar_t alphabetChar() {
        static const wchar_t kAlphabet[] = L"0123456789.,+-*/^()||xyzabXE ";
        static const wchar_t kOutside[] = L"#\t;%\x00e4\x00df[]{}!~\"'";
        if (rng_.chance(4)) return rng_.chance(20) ? L'\0' : kOutside[rng_.below(std::size(kOutside) - 1)];
        return kAlphabet[rng_.below(std::size(kAlphabet) - 1)];
    }

    std::wstring product(int depth) {
        std::wstring s = power(depth);
        while (s.size() < kLongestTerm && rng_.chance(30)) {
            if (rng_.chance(20)) s += power(depth);  // implicit multiplication: 2x, x(y+1)
            else {
                s += rng_.chance(50) ? L'*' : L'/';
                s += power(depth);
            }
        }
        return s;
    }

    std::wstring power(int depth) {
        std::wstring s = signedAtom(depth);
        while (s.size() < kLongestTerm && rng_.chance(15)) s += L'^' + signedAtom(depth);
        return s;
    }

    std::wstring signedAtom(int depth) {
        std::wstring s;
        if (rng_.chance(10)) {
            int dashes = 1 + static_cast<int>(rng_.below(rng_.chance(10) ? 40 : 3));
            s.assign(static_cast<size_t>(dashes), rng_.chance(80) ? L'-' : L'+');
        }
        return s + atom(depth);
    }

    std::wstring atom(int depth) {
        const bool deep = depth > 12 || rng_.chance(40);
        switch (deep ? rng_.below(2) : rng_.below(6)) {
        case 0: return number();
        case 1: return std::wstring(1, rng_.pick(L"xyzabXY"));
        case 2: return L"(" + grammar(depth + 1) + L")";
        case 3: return L"|" + grammar(depth + 1) + L"|";
        case 4: return rng_.pick(kFunctions) + atom(depth + 1);
        default: return std::wstring(rng_.pick(kFunctions)) + L"(" + grammar(depth + 1) + L")";
        }
    }

    std::wstring number() {
        std::wstring s;
        int digits = rng_.chance(3) ? 1 + static_cast<int>(rng_.below(kLongestNumber)) : 1 + static_cast<int>(rng_.below(6));
        for (int i = 0; i < digits; ++i) s += static_cast<wchar_t>(L'0' + rng_.below(10));
        if (rng_.chance(25)) {
            size_t at = rng_.below(static_cast<uint32_t>(s.size() + 1));
            s.insert(at, 1, rng_.chance(70) ? L'.' : L',');
        }
        return s;
    }

    Rng& rng_;
};

// Compute of a term without variables, and an Expression on a set of variables.
class TermFuzz : public testing::Test {
protected:
    void SetUp() override {
        g = Create(L"Global");
        Ptr<IDispatch> sets = Obj(Call(g.get(), L"VarSets"));
        set = Obj(Call(sets.get(), L"Add", {Variant(L"fuzz")}));
        const std::pair<const wchar_t*, double> values[] = {{L"x", 0.5}, {L"y", -2}, {L"z", 0}, {L"a", 3}, {L"b", 1e10},
            {L"X", 7}};
        for (auto [name, value] : values) Put(Obj(Call(set.get(), L"Add", {Variant(name)})).get(), L"Value", Variant(value));
        expr = Create(L"Expression");
        Put(expr.get(), L"VarSet", Variant(set.get()));
    }
    void TearDown() override {
        expr.reset();
        set.reset();
        g.reset();
        frame::UnloadLibrary();
    }

    Outcome compute(const std::wstring& term) { return TryCall(g.get(), L"Compute", {Variant(term)}); }
    Outcome viaExpression(const std::wstring& term) {
        Variant t(term);
        Outcome o = Try(expr.get(), L"EString", DISPATCH_PROPERTYPUT, {t.raw()});
        if (!o.ok()) return o;
        return TryCall(expr.get(), L"Value");
    }
    // Checks one term both ways; false after the first bad answer.
    bool check(const std::wstring& term, const char* kind, uint64_t seed, long index) {
        for (int way = 0; way < 2; ++way) {
            Outcome o = way == 0 ? compute(term) : viaExpression(term);
            ::testing::AssertionResult clean = o.ok() ? FiniteNumber(o) : CleanError(o);
            if (!clean) {
                ADD_FAILURE() << kind << " case " << index << " of seed " << seed << (way == 0 ? ", Compute" : ", Expression")
                              << ": " << clean.message() << "\n  term: " << Shown(term);
                return false;
            }
            if (way == 0 && index % 8 == 0) {
                Outcome again = compute(term);
                bool same = again.hr == o.hr && again.number == o.number &&
                            (!o.ok() || std::memcmp(&again.value.raw().dblVal, &o.value.raw().dblVal, sizeof(double)) == 0);
                if (!same) {
                    ADD_FAILURE() << kind << " case " << index << " of seed " << seed << ": another answer the second time"
                                  << "\n  term: " << Shown(term);
                    return false;
                }
            }
        }
        return true;
    }

    Ptr<IDispatch> g, set, expr;
};

}  // namespace

TEST_F(TermFuzz, GrammarMutatedAndRandomTermsEndInAValueOrACleanError) {
    const uint64_t seed = FuzzSeed(20240615);
    Rng rng(seed);
    TermGenerator gen(rng);
    Watchdog watchdog(std::chrono::seconds(60));
    constexpr long kCases = 120000;
    long failures = 0, values = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        const char* kind = i % 3 == 0 ? "grammar" : i % 3 == 1 ? "mutated" : "random";
        std::wstring term = i % 3 == 0 ? gen.grammar() : i % 3 == 1 ? gen.mutated() : gen.random();
        if (term.size() > kLongestTerm) term.resize(kLongestTerm);
        watchdog.begin(Shown(term));
        if (!check(term, kind, seed, i)) ++failures;
        else if (compute(term).ok()) ++values;
    }
    std::printf("fuzz terms: seed %llu, %ld terms, each by Compute and by Expression; %ld with a value, %ld failures\n",
        static_cast<unsigned long long>(seed), kCases, values, failures);
}

// Cases that once failed, and the corners the generators reach only by chance.
TEST_F(TermFuzz, FixedCases) {
    long index = 0;
    for (const std::wstring& term : FixedFuzzTerms()) check(term, "fixed", 0, index++);
}

// A number beyond the double range is runtime error 6, as every other overflow of a term is.
TEST_F(TermFuzz, NumbersBeyondTheDoubleRangeAreError6) {
    for (const std::wstring& term : {std::wstring(309, L'9'), std::wstring(400, L'9'), L"1" + std::wstring(309, L'0') + L"*0"}) {
        Outcome o = compute(term);
        EXPECT_EQ(o.number, static_cast<HRESULT>(0x800A0006)) << Shown(term);
        EXPECT_TRUE(CleanError(o)) << Shown(term);
    }
}
