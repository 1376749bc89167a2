// The term parser: a term's text into its plain tree.
#pragma once
#include <string_view>
#include "expr/term.h"

namespace k10::expr {

// Parses term (EString let). Raises the parse's errors (Source Korvel10.Expression, runtime
// errors Source Korvel10). A tree of any depth parses: nothing walks it by recursion.
Term ParseTerm(std::wstring_view term);

}  // namespace k10::expr
