// The library's term tree against the reference parser's: both in one prefix form (operation
// codes, number bits, variable letters), or the error each raises, by number and source.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>
#include "cases/shown.h"
#include "expr/parser.h"
#include "expr/term.h"
#include "expr_reference_parser.h"

namespace k10::test {

using namespace k10::expr;

// A tree in prefix form: operation codes, number bits, variable letters.
inline void Put(std::wstring& out, int32_t op, double number, wchar_t letter) {
    // Leaves the bracket open: the caller appends the operands and closes it. The term 0^0 gives
    // "(5(14 0)(14 0))".
    out += L'(';
    out += std::to_wstring(op);
    if (op == opNumber) {
        // The bits tell 0 from -0 and show differences that a decimal text could round away.
        uint64_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        out += L' ' + std::to_wstring(bits);
    } else if (op == opGetVar) {
        out += L' ';
        out += letter;
    }
}

inline std::wstring Canonical(const Term& t) {
    // The reference parser has a root even for an empty term, the number 0, so the empty term is
    // written in the same way.
    if (t.empty()) return L"(14 0)";
    std::wstring out;
    std::vector<int32_t> work{t.root()};  // -1 closes a node
    while (!work.empty()) {
        const int32_t i = work.back();
        work.pop_back();
        if (i < 0) {
            out += L')';
            continue;
        }
        const TermNode& n = t.nodes()[static_cast<size_t>(i)];
        // For a variable, link holds its letter; for an operation with two operands it is the
        // index of the right one. Put uses the letter only for opGetVar.
        Put(out, n.op, n.number, static_cast<wchar_t>(n.link));
        // The closing mark goes under the operands, and the right operand under the left, so the
        // left one is written first.
        work.push_back(-1);
        if (n.op >= opAdd && n.op <= opRaise) work.push_back(n.link);
        if (n.op != opNumber && n.op != opGetVar) work.push_back(Term::LeftOf(i));
    }
    return out;
}

inline std::wstring Canonical(const reference::Tree& t) {
    std::wstring out;
    std::vector<int32_t> work{0};
    while (!work.empty()) {
        const int32_t i = work.back();
        work.pop_back();
        if (i < 0) {
            out += L')';
            continue;
        }
        const reference::Node& n = t.nodes[static_cast<size_t>(i)];
        Put(out, n.op, n.number, n.letter);
        work.push_back(-1);
        // No operation codes are needed here, since a missing operand is -1.
        if (n.right >= 0) work.push_back(n.right);
        if (n.left >= 0) work.push_back(n.left);
    }
    return out;
}

// The tree or the error, as text.
template <class F>
std::wstring TreeOutcome(F parse) {
    // Catches only the library's errors; anything else a parser throws ends the test.
    try {
        return Canonical(parse());
    } catch (const com::Error& e) {
        wchar_t hex[16];
        swprintf(hex, 16, L"%08lx", static_cast<unsigned long>(static_cast<uint32_t>(e.number)));
        return std::wstring(L"error ") + hex + L" " + e.source;
    }
}

// If kinds is given, counts how often the library gave a tree and how often each error, so a suite
// can see what its terms covered. A tree starts with a bracket, an error text never does.
inline ::testing::AssertionResult SameTree(const std::wstring& term, std::map<std::wstring, int>* kinds = nullptr) {
    std::wstring ours = TreeOutcome([&] { return ParseTerm(term); });
    std::wstring ref = TreeOutcome([&] { return reference::Parse(term); });
    if (kinds) ++(*kinds)[ours[0] == L'(' ? L"tree" : ours];
    if (ours == ref) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "term '" << Shown(term) << "'\n ours " << Shown(ours) << "\n  ref " << Shown(ref);
}

}  // namespace k10::test
