// What the native suites and fuzz targets share: the oracle of a clean error, term sets and
// texts shown in failure messages.
#pragma once
#include <cstdint>
#include <string>
#include "cases/term_rows.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::test {

// A failure is clean when it carries one of the library's own numbers or a runtime error's,
// with the library's source.
inline bool CleanRaise(const native::Raised& r) {
    const bool own = r.number >= frame::qelErrAwaitTerm && r.number <= frame::qelErrIndexOutOfRange;
    const int runtime = frame::RuntimeErrorOf(r.number);
    return (own || (runtime > 0 && runtime < 1000)) && r.source.rfind(L"Korvel10", 0) == 0;
}

// The set of the shared term cases.
inline expr::VarSet TermSet() {
    expr::VarSet set;
    for (auto [name, value] : kTermSet) set.Set(name, value);
    return set;
}

// Printable ASCII as it is, everything else as \uXXXX.
inline std::string Shown(std::wstring_view s) {
    std::string out;
    for (wchar_t c : s.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

}  // namespace k10::test
