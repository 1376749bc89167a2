// The number reader and writer of term text for the native build, in the form of the English
// locale: "." the decimal separator, "," a group separator that the reader skips. A plain number
// is read as the library reads it (expr/numread.h: the platform conversion's own double); any
// other by strtod in place of the platform's conversion.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include "expr/numread.h"
#include "expr/numtext.h"

namespace k10::expr {

Reading ReadNumber(std::wstring_view text, double& out) {
    if (ReadPlainNumber(text, L'.', out)) return Reading::Number;
    std::string plain;
    bool digit = false, point = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            plain += static_cast<char>(c);
            digit = true;
        } else if (c == L',' && digit && !point) {
            continue;
        } else if (c == L'.' && !point) {
            plain += '.';
            point = true;
        } else {
            return Reading::Refused;
        }
    }
    if (!digit) return Reading::Refused;
    out = std::strtod(plain.c_str(), nullptr);
    return std::isfinite(out) ? Reading::Number : Reading::Overflow;
}

Reading PrefixReader::Read(size_t n, double& out) { return ReadNumber(std::wstring_view(text_).substr(0, n), out); }

const std::wstring& DecimalSeparator() {
    static const std::wstring point = L".";
    return point;
}

bool TextToNumber(std::wstring_view text, double& out) { return ReadNumber(text, out) == Reading::Number; }

std::wstring NumberToText(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::wstring(buf, r.ptr);
}

std::wstring ExactNumberText(double d) {
    if (!std::isfinite(d)) return NumberToText(d);
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::wstring(buf, r.ptr);
}

}  // namespace k10::expr
