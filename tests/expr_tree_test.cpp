// The linear term parser against the reference parser (the grammar read plainly, quadratic): the
// same tree or the same error (number and source) for every term of the suites' tables and for
// a few hundred thousand generated ones, from the grammar and from random characters of the
// term alphabet. Token recognition is compared in the same way. Runs in English and in German
// (the decimal separator changes which texts are numbers).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include "expr/parser.h"
#include "expr/tokens.h"
#include "cases/term_rows.h"
#include "expr_tree_compare.h"
#include "support/areas/expr.h"

using namespace k10;
using namespace k10::expr;
using namespace k10::test;

namespace {

TEST(Tree, TableTermsGiveTheReferenceTree) {
    for (const std::wstring& term : TreeTableTerms()) EXPECT_TRUE(SameTree(term));
}

// Terms from the grammar with its usual faults: missing operands, stray signs and dashes,
// unbalanced brackets, spaces, long numbers, unknown letters next to functions.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    std::wstring Grammar() {
        std::wstring s;
        Sum(s, 0);
        if (Chance(10)) s.insert(Pick(s.size() + 1), 1, L' ');
        if (Chance(10)) s = L" " + s;
        if (Chance(10)) s += L"  ";
        if (Chance(15) && !s.empty()) s.erase(Pick(s.size()), 1);
        if (Chance(10)) s.insert(Pick(s.size() + 1), 1, L"()|+-"[Pick(5)]);
        return s;
    }

    // Characters of the term alphabet at random.
    std::wstring Noise() {
        static const wchar_t kAlphabet[] = L"0123456789.,+-*/^()|  xyEXsinSINcoCOStaAlgLGqQrRpP#";
        std::wstring s;
        const size_t n = 1 + Pick(16);
        for (size_t i = 0; i < n; ++i) s += kAlphabet[Pick(std::size(kAlphabet) - 1)];
        return s;
    }

private:
    bool Chance(uint32_t percent) { return rng_() % 100 < percent; }
    size_t Pick(size_t n) { return n ? rng_() % n : 0; }

    void Number(std::wstring& s) {
        static const wchar_t* kNumbers[] = {L"0", L"1", L"2", L"7", L"10", L"0.5", L"1,5", L"2.25", L"3,75", L".5", L",5", L"1.",
            L"1,", L"1.2.3", L"1,2,3", L"1,2.5", L"12345678901234567", L"007", L"0,001", L"1..5"};
        if (Chance(3)) s.append(17 + Pick(300), L"123456789"[Pick(9)]);
        else s += kNumbers[Pick(std::size(kNumbers))];
    }

    void Atom(std::wstring& s, int depth) {
        static const wchar_t* kFunctions[] = {L"SIN", L"sin", L"Cos", L"TAN", L"atn", L"EXP", L"LOG", L"SQR", L"SiN"};
        const uint32_t k = rng_() % 100;
        if (depth > 5 || k < 35) return Number(s);
        if (k < 55) {
            s += L"xyzXEasn"[Pick(8)];
            return;
        }
        if (k < 70) {
            s += L'(';
            Sum(s, depth + 1);
            if (!Chance(5)) s += L')';
            return;
        }
        if (k < 85) {
            s += kFunctions[Pick(std::size(kFunctions))];
            if (Chance(60)) {
                s += L'(';
                Sum(s, depth + 1);
                s += L')';
            } else {
                Atom(s, depth + 1);
            }
            return;
        }
        s += L'|';
        Sum(s, depth + 1);
        if (!Chance(5)) s += L'|';
    }

    void Sum(std::wstring& s, int depth) {
        if (Chance(10)) s += L"+-"[Pick(2)];
        const size_t n = 1 + Pick(depth > 2 ? 2 : 5);
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) {
                if (Chance(15)) {
                    Atom(s, depth);  // implicit multiplication
                    continue;
                }
                s += L"+-*/^"[Pick(5)];
                if (Chance(4)) s += L"+-"[Pick(2)];
            }
            if (!Chance(3)) Atom(s, depth);
        }
    }

    std::mt19937 rng_;
};

TEST(Tree, GeneratedTermsGiveTheReferenceTree) {
    Generator g(20240611);
    int failures = 0;
    std::map<std::wstring, int> kinds;  // outcomes: trees and each error
    const int n = 300000;
    for (int i = 0; i < n && failures < 10; ++i) {
        std::wstring term = i % 3 == 2 ? g.Noise() : g.Grammar();
        if (!SameTree(term, &kinds)) {
            ADD_FAILURE() << SameTree(term).message();
            ++failures;
        }
    }
    std::printf("%d generated terms:", n);
    for (const auto& [kind, count] : kinds) std::printf(" %ls %d;", kind.c_str(), count);
    std::printf("\n");
}

// Recognition at the start of a text: same length, operation and priority, or the same error.
TEST(Tree, RecognitionAgreesWithTheReference) {
    Generator g(7);
    auto outcome = [](auto recognize) -> std::wstring {
        try {
            auto t = recognize();
            return std::to_wstring(t.len) + L" " + std::to_wstring(t.op) + L" " + std::to_wstring(t.prio);
        } catch (const com::Error& e) {
            return L"error " + std::to_wstring(e.number);
        }
    };
    for (int i = 0; i < 50000; ++i) {
        const std::wstring s = i % 2 ? g.Noise() : g.Grammar();
        EXPECT_EQ(outcome([&] { return Recognize(s); }), outcome([&] { return reference::Recognize(s); })) << Narrow(s);
    }
}

}  // namespace
