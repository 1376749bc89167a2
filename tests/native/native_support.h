// What the native suites and fuzz targets share: the oracle of a clean error and the term set.
#pragma once
#include <cstdint>
#include <string>
#include "cases/shown.h"
#include "cases/term_rows.h"
#include "expr/varset.h"
#include "frame/errors.h"

namespace k10::test {

// A failure is clean when it carries one of the library's own numbers or a runtime error's,
// with the library's source.
inline bool CleanRaise(const com::Error& r) {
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

}  // namespace k10::test
