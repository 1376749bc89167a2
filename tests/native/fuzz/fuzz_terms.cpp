// Terms: parsed as EString let parses them, evaluated without a set (Compute) and with one (an
// Expression bound to a set), and their text read back. Every answer is a finite value or a
// clean error; the tree is the reference parser's (or the error the same); the same term
// answers the same twice; the text read back parses again, to a term or a clean error.
#include <cmath>
#include <cstring>
#include <optional>
#include "expr/parser.h"
#include "expr_tree_compare.h"
#include "fuzz_input.h"

using namespace k10;
using namespace k10::test;

namespace {

// The value, or the error's number.
struct Answer {
    bool ok = false;
    double value = 0;
    HRESULT number = 0;
    bool operator==(const Answer& o) const {
        return ok == o.ok && number == o.number && std::memcmp(&value, &o.value, sizeof value) == 0;
    }
};

Answer Evaluate(const expr::Term& t, expr::VarSet* set, const std::wstring& term) {
    Answer a;
    try {
        a.value = t.Evaluate(set);
        a.ok = true;
        if (!std::isfinite(a.value)) Fault("a value that is no finite number", term);
    } catch (const com::Error& r) {
        if (!CleanRaise(r)) Fault("an evaluation error that is not the library's", term);
        a.number = r.number;
    }
    return a;
}

std::optional<expr::Term> Parse(const std::wstring& term) {
    try {
        return expr::ParseTerm(term);
    } catch (const com::Error& r) {
        if (!CleanRaise(r)) Fault("a parse error that is not the library's", term);
        return std::nullopt;
    }
}

// A run of number characters longer than the tokenizer tries prefixes of: when the conversion
// refuses such a run as a whole, the tokenizer reads it from its first 400 characters down,
// where the reference tries every prefix (which costs time growing with the square of the run).
bool LongNumberRun(const std::wstring& term) {
    size_t run = 0;
    for (wchar_t c : term) {
        run = (c >= L'0' && c <= L'9') || c == L',' || c == L'.' ? run + 1 : 0;
        if (run > 400) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring term = Chars(data, size);
    if (!LongNumberRun(term) &&
        TreeOutcome([&] { return expr::ParseTerm(term); }) != TreeOutcome([&] { return reference::Parse(term); }))
        Fault("another tree or error than the reference parser's", term);
    std::optional<expr::Term> t = Parse(term);
    if (!t) return 0;
    expr::VarSet set;
    for (auto [name, value] : {std::pair{L"x", 0.5}, {L"y", -2.0}, {L"z", 0.0}, {L"a", 3.0}, {L"b", 1e10}, {L"X", 7.0}})
        set.Set(name, value);
    const Answer alone = Evaluate(*t, nullptr, term), bound = Evaluate(*t, &set, term);
    if (!(Evaluate(*t, nullptr, term) == alone) || !(Evaluate(*t, &set, term) == bound))
        Fault("another answer the second time", term);
    if (alone.ok && !(bound == alone)) Fault("a term without variables answers otherwise on a set", term);
    std::wstring text;
    try {
        text = t->Text();
    } catch (const com::Error&) {
        Fault("the text of a parsed term fails", term);
    }
    if (std::optional<expr::Term> again = Parse(text)) Evaluate(*again, &set, text);
    return 0;
}
