// Small helpers of the expression engine's suites: calls through IDispatch as clients make them.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include "frame/errors.h"
#include "support/dispatch.h"

namespace k10::test {

inline Outcome SetEString(IDispatch* e, const std::wstring& term) {
    Variant t(term);
    return Try(e, L"EString", DISPATCH_PROPERTYPUT, {t.raw()});
}

inline Ptr<IDispatch> NewExpr(const std::wstring& term, IDispatch* set = nullptr) {
    Ptr<IDispatch> e = Create(L"Expression");
    if (set) Put(e.get(), L"VarSet", Variant(set));
    Outcome o = SetEString(e.get(), term);
    EXPECT_TRUE(o.ok()) << "term " << std::string(term.begin(), term.end());
    return e;
}

inline std::wstring Text(IDispatch* e) { return Str(Call(e, L"EString")); }

// The user locale's text of a number, as the library writes it.
inline std::wstring LocaleText(double d) {
    BSTR b = nullptr;
    VarBstrFromR8(d, LOCALE_USER_DEFAULT, 0, &b);
    std::wstring s(b ? b : L"");
    SysFreeString(b);
    return s;
}

}  // namespace k10::test
