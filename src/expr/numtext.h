// Numbers in term text, read and written by the platform's conversion with the user's locale.
#pragma once
#include <string>
#include <string_view>

namespace k10::expr {

// What the string-to-double conversion makes of a text.
enum class Reading { Refused, Number, Overflow };

// The conversion's reading of text; Overflow for a number beyond the range of a double (which
// this platform reads as infinity where others report an overflow).
Reading ReadNumber(std::wstring_view text, double& out);

// Reads prefixes of one text, copied once.
class PrefixReader {
public:
    explicit PrefixReader(std::wstring_view text) : text_(text) {}
    // The reading of the first n characters.
    Reading Read(size_t n, double& out);

private:
    std::wstring text_;
};

// The user locale's decimal separator, looked up once per thread.
const std::wstring& DecimalSeparator();

// The double that the conversion makes of text; false when it refuses or overflows.
bool TextToNumber(std::wstring_view text, double& out);
// The standard double-to-text conversion (raises on failure).
std::wstring NumberToText(double d);
// The text of a number node: the standard conversion's text where it reads back as d and has no
// exponent, else the fewest digits that read back as d, written positionally in the user's locale.
// A d that no text reads back as gets its shortest correctly rounded digits.
std::wstring ExactNumberText(double d);

}  // namespace k10::expr
