// The term parser: a term's text into its plain tree.
#pragma once
#include <string_view>
#include "expr/term.h"

namespace k10::expr {

// Parses term (EString let). Raises the parse's errors (Source Korvel10.Expression, runtime
// errors Source Korvel10). A tree of any depth parses: nothing walks it by recursion.
Term ParseTerm(std::wstring_view term);

// A term parsed to be evaluated once and dropped (Compute): its nodes go into room that the
// thread keeps from one such parse to the next. Raises what ParseTerm raises.
class ParsedOnce {
public:
    explicit ParsedOnce(std::wstring_view term);
    ~ParsedOnce();
    ParsedOnce(const ParsedOnce&) = delete;
    ParsedOnce& operator=(const ParsedOnce&) = delete;
    const Term& term() const { return *term_; }

private:
    void Return();

    Term own_;  // used while the thread's room is taken
    Term* term_ = &own_;
    bool* leased_ = nullptr;
};

}  // namespace k10::expr
