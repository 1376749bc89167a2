#include "expr/numtext.h"
#include <windows.h>
#include <oleauto.h>
#include "com/bstr.h"
#include "com/error.h"

namespace k10::expr {

bool TextToNumber(std::wstring_view text, double& out) {
    std::wstring z(text);
    return SUCCEEDED(VarR8FromStr(z.data(), LOCALE_USER_DEFAULT, 0, &out));
}

std::wstring NumberToText(double d) {
    com::Bstr b;
    com::Check(VarBstrFromR8(d, LOCALE_USER_DEFAULT, 0, b.put()));
    return b.str();
}

}  // namespace k10::expr
