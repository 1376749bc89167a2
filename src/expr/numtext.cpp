#include "expr/numtext.h"
#include <windows.h>
#include <oleauto.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include "com/bstr.h"
#include "com/error.h"
#include "frame/state.h"

namespace k10::expr {

namespace {

Reading ReadZ(wchar_t* text, double& out) {
    HRESULT hr = VarR8FromStr(text, LOCALE_USER_DEFAULT, 0, &out);
    if (hr == DISP_E_OVERFLOW || (SUCCEEDED(hr) && !std::isfinite(out))) return Reading::Overflow;
    return SUCCEEDED(hr) ? Reading::Number : Reading::Refused;
}

}  // namespace

Reading ReadNumber(std::wstring_view text, double& out) {
    constexpr size_t kShort = 64;
    if (text.size() < kShort) {
        wchar_t z[kShort];
        text.copy(z, text.size());
        z[text.size()] = 0;
        return ReadZ(z, out);
    }
    std::wstring z(text);
    return ReadZ(z.data(), out);
}

Reading PrefixReader::Read(size_t n, double& out) {
    const wchar_t cut = text_[n];
    text_[n] = 0;
    Reading r = ReadZ(text_.data(), out);
    text_[n] = cut;
    return r;
}

bool TextToNumber(std::wstring_view text, double& out) { return ReadNumber(text, out) == Reading::Number; }

namespace {
// The decimal separator, cached per thread.
struct NumberLocale {
    std::wstring separator;
};
}  // namespace

const std::wstring& DecimalSeparator() {
    NumberLocale& l = frame::State().slot<NumberLocale>();
    if (l.separator.empty()) {
        wchar_t buf[8];
        int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
        l.separator = n > 1 ? std::wstring(buf, static_cast<size_t>(n - 1)) : L".";
    }
    return l.separator;
}

std::wstring NumberToText(double d) {
    com::Bstr b;
    com::Check(VarBstrFromR8(d, LOCALE_USER_DEFAULT, 0, b.put()));
    return b.str();
}

namespace {

// A positive decimal: its digits (the first one non-zero) and the power of ten of the first digit.
struct Decimal {
    std::string digits;
    int exp = 0;
};

// |d| in the digits of std::to_chars' scientific form: correctly rounded to n significant digits, or
// with n = 0 the fewest that read back as d.
Decimal Rounded(double d, int n) {
    char buf[64];
    auto r = n > 0 ? std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific, n - 1)
                   : std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    std::string_view s(buf, r.ptr - buf);
    size_t e = s.find('e');
    Decimal x;
    x.exp = std::atoi(std::string(s.substr(e + 1)).c_str());
    for (char c : s.substr(0, e))
        if (c != '.') x.digits += c;
    return x;
}

// The next decimal of as many digits below (step -1) or above (step 1); false when none is left below.
bool Step(Decimal& x, int step) {
    std::string& g = x.digits;
    size_t i = g.size();
    if (step > 0) {
        while (i > 0 && g[i - 1] == '9') g[--i] = '0';
        if (i == 0) {
            g.insert(g.begin(), '1');
            g.pop_back();
            ++x.exp;
        } else {
            ++g[i - 1];
        }
        return true;
    }
    while (i > 0 && g[i - 1] == '0') g[--i] = '9';
    if (i == 0) return false;
    --g[i - 1];
    if (g[0] == '0') {
        if (g.size() == 1) return false;
        g.erase(g.begin());
        --x.exp;
    }
    return true;
}

// Plain positional notation: no exponent, no trailing zeros after the separator.
std::wstring Positional(bool negative, Decimal x, std::wstring_view separator) {
    std::string& g = x.digits;
    while (g.size() > 1 && g.back() == '0') g.pop_back();
    std::wstring out = negative ? L"-" : L"";
    const int n = static_cast<int>(g.size());
    if (x.exp < 0) {
        out += L'0';
        out += separator;
        out.append(static_cast<size_t>(-x.exp - 1), L'0');
        out.append(g.begin(), g.end());
    } else if (x.exp + 1 >= n) {
        out.append(g.begin(), g.end());
        out.append(static_cast<size_t>(x.exp + 1 - n), L'0');
    } else {
        out.append(g.begin(), g.begin() + x.exp + 1);
        out += separator;
        out.append(g.begin() + x.exp + 1, g.end());
    }
    return out;
}

// The conversion does not always round correctly: beside the correctly rounded digits of each
// length, their three nearest neighbours on either side are tried, up to more digits than a double needs.
constexpr int kMaxDigits = 30;

}  // namespace

std::wstring ExactNumberText(double d) {
    std::wstring standard = NumberToText(d);
    double back;
    if (!std::isfinite(d) || (standard.find_first_of(L"Ee") == std::wstring::npos && TextToNumber(standard, back) && back == d))
        return standard;
    const bool negative = d < 0;
    const std::wstring& sep = DecimalSeparator();
    for (int n = 1; n <= kMaxDigits; ++n) {
        const Decimal rounded = Rounded(d, n);
        for (int k : {0, -1, 1, -2, 2, -3, 3}) {
            Decimal x = rounded;
            bool ok = true;
            for (int i = 0; i < std::abs(k) && ok; ++i) ok = Step(x, k);
            if (!ok) continue;
            std::wstring text = Positional(negative, x, sep);
            if (TextToNumber(text, back) && back == d) return text;
        }
    }
    // The conversion reads no text as d: the digits that a correct reading gives back.
    return Positional(negative, Rounded(d, 0), sep);
}

}  // namespace k10::expr
