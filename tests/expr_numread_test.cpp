// The quick number reader against the platform's conversion, in the user's locale: seeded
// number texts of every digit count the tokenizer reads (up to 400 characters), with and without
// the decimal separator, leading and trailing zeros, the thousands character, and the extremes
// of the double range. Every text that the two read differently is listed with both readings.
// K10_NUMBER_TEXTS sets how many texts are compared (default 300,000), K10_NUMBER_SEED the seed.
// Runs in English and in German.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include "expr/numread.h"
#include "expr/numtext.h"
#include "support/sampling.h"

using namespace k10::expr;
using k10::test::EnvNumber;

namespace {

wchar_t LocaleChar(LCTYPE what, wchar_t fallback) {
    wchar_t buf[8];
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, what, buf, 8) > 1 ? buf[0] : fallback;
}

// What the platform's conversion makes of text: refused, or the double (infinity: overflow).
struct Platform {
    bool accepted;
    double value;
};

Platform PlatformReading(const std::wstring& text) {
    double d = 0;
    HRESULT hr = VarR8FromStr(const_cast<wchar_t*>(text.c_str()), LOCALE_USER_DEFAULT, 0, &d);
    if (hr == DISP_E_OVERFLOW) return {true, HUGE_VAL};
    return {SUCCEEDED(hr), d};
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Number texts: the digit count cycles through 1 to kLongest, so every count is met; the
// separator stands anywhere or nowhere; runs of zeros lead, trail or fill; a few texts reach
// the ends of the double range.
class Texts {
public:
    static constexpr int kLongest = 400;
    Texts(uint64_t seed, wchar_t decimal, wchar_t thousands) : rng_(seed), decimal_(decimal), thousands_(thousands) {}

    std::wstring Next(long long i) {
        const int n = static_cast<int>(i % kLongest) + 1;
        const int count = Pick(4) == 0 ? n : static_cast<int>(Pick(n < 20 ? n : 20)) + 1;  // short ones are frequent
        switch (Pick(8)) {
        case 0: return Extreme();
        default: break;
        }
        std::wstring t;
        const int zerosFirst = Pick(4) == 0 ? static_cast<int>(Pick(static_cast<uint32_t>(count))) : 0;
        const int zerosLast = Pick(4) == 0 ? static_cast<int>(Pick(static_cast<uint32_t>(count))) : 0;
        for (int k = 0; k < count; ++k) {
            const bool zero = k < zerosFirst || k >= count - zerosLast;
            t += zero ? L'0' : static_cast<wchar_t>(L'0' + Pick(10));
        }
        switch (Pick(6)) {
        case 0: break;  // no separator
        case 1: t.insert(t.begin(), decimal_); break;
        case 2: t += decimal_; break;
        case 3:
            if (t.size() > 3 && Pick(2) == 0) t.insert(t.size() - 3, 1, thousands_);
            else t.insert(Pick(static_cast<uint32_t>(t.size() + 1)), 1, decimal_);
            break;
        default: t.insert(Pick(static_cast<uint32_t>(t.size() + 1)), 1, decimal_); break;
        }
        return t;
    }

private:
    uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

    std::wstring Digits(int n) {
        std::wstring s;
        for (int k = 0; k < n; ++k) s += static_cast<wchar_t>(L'0' + Pick(10));
        return s;
    }

    // Near the largest double (309 digits and the overflow beyond) or near the smallest ones
    // (a separator and up to 330 zeros before the digits).
    std::wstring Extreme() {
        if (Pick(2) == 0) {
            std::wstring t = Pick(2) == 0 ? L"17976931348623" : L"1797693134862315";
            t += Digits(static_cast<int>(Pick(5)));
            t.append(309 - t.size() + Pick(3) - 1, L'0');
            if (Pick(2) == 0) t += decimal_ + Digits(static_cast<int>(Pick(5)));
            return t;
        }
        std::wstring t = Pick(3) == 0 ? L"" : L"0";
        t += decimal_;
        t.append(300 + Pick(30), L'0');
        return t + Digits(static_cast<int>(Pick(20)) + 1);
    }

    std::mt19937_64 rng_;
    wchar_t decimal_, thousands_;
};

TEST(NumberReader, ReadsAsThePlatformDoes) {
    const wchar_t decimal = LocaleChar(LOCALE_SDECIMAL, L'.');
    const wchar_t thousands = decimal == L',' ? L'.' : L',';
    const long long count = EnvNumber("K10_NUMBER_TEXTS", 300000);
    const uint64_t seed = static_cast<uint64_t>(EnvNumber("K10_NUMBER_SEED", 20261219));
    Texts texts(seed, decimal, thousands);
    long long quick = 0, differences = 0;
    for (long long i = 0; i < count; ++i) {
        const std::wstring t = texts.Next(i);
        double ours = 0;
        if (!ReadPlainNumber(t, decimal, ours)) continue;
        ++quick;
        const Platform p = PlatformReading(t);
        if (p.accepted && Same(p.value, ours)) continue;
        ++differences;
        std::printf("difference: \"%ls\": platform %s %.17g, quick reader %.17g\n", t.c_str(), p.accepted ? "reads" : "refuses",
            p.value, ours);
    }
    std::printf("%lld texts (seed %llu, decimal separator '%lc'), %lld read by the quick reader, %lld differences\n", count,
        static_cast<unsigned long long>(seed), decimal, quick, differences);
    EXPECT_EQ(differences, 0);
}

}  // namespace
