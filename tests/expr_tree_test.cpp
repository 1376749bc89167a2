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
#include "expr_reference_parser.h"
#include "expr_support.h"

using namespace k10;
using namespace k10::expr;
using namespace k10::test;

namespace {

// A tree in prefix form: operation codes, number bits, variable letters.
void Put(std::wstring& out, int32_t op, double number, wchar_t letter) {
    out += L'(';
    out += std::to_wstring(op);
    if (op == opNumber) {
        uint64_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        out += L' ' + std::to_wstring(bits);
    } else if (op == opGetVar) {
        out += L' ';
        out += letter;
    }
}

std::wstring Canonical(const Term& t) {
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
        Put(out, n.op, n.number, static_cast<wchar_t>(n.link));
        work.push_back(-1);
        if (n.op >= opAdd && n.op <= opRaise) work.push_back(n.link);
        if (n.op != opNumber && n.op != opGetVar) work.push_back(Term::LeftOf(i));
    }
    return out;
}

std::wstring Canonical(const reference::Tree& t) {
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
        if (n.right >= 0) work.push_back(n.right);
        if (n.left >= 0) work.push_back(n.left);
    }
    return out;
}

// The tree or the error, as text.
template <class F>
std::wstring Outcome(F parse) {
    try {
        return Canonical(parse());
    } catch (const com::Error& e) {
        wchar_t hex[16];
        swprintf(hex, 16, L"%08lx", static_cast<unsigned long>(e.number));
        return std::wstring(L"error ") + hex + L" " + e.source;
    }
}

::testing::AssertionResult SameTree(const std::wstring& term, std::map<std::wstring, int>* kinds = nullptr) {
    std::wstring ours = Outcome([&] { return ParseTerm(term); });
    std::wstring ref = Outcome([&] { return reference::Parse(term); });
    if (kinds) ++(*kinds)[ours[0] == L'(' ? L"tree" : ours];
    if (ours == ref) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "term '" << Narrow(term.substr(0, 200)) << "'\n ours " << Narrow(ours.substr(0, 400))
                                         << "\n  ref " << Narrow(ref.substr(0, 400));
}

std::wstring Repeat(const std::wstring& s, int n) {
    std::wstring out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The terms of the suites and client scripts, and some that stress the group scans.
std::vector<std::wstring> TableTerms() {
    std::vector<std::wstring> t = {L"", L"   ", L"((x))", L" ( x ) ", L" x+1", L"x+1 ", L"2x", L"x2", L"x2y", L"2SIN(x)",
        L"2(x+1)", L"2x25", L"x25", L"x(y+1)", L"sinx", L"SIN(x)", L"SINSINx", L"SIN(SIN(x))", L"SINx^2", L"SIN(x+1)", L"a-b-c",
        L"a/b/y", L"2^3^2", L"-x^2", L"-2^2", L"+x", L"*2", L"2*(-3)", L"|x-5|", L"|1-3|", L"|x|+1", L"(|x|)+1", L"||x||",
        L"|(x-5)*2|", L"xy", L"X", L"2X", L"(x)2", L"(x+1)2", L"(x+1)*2", L"SQR16", L"SQR(16)", L"LOG(EXP(1))", L"ATN1*4",
        L"cos0+tan0+exp0", L"1E5", L"((x)", L"(", L"#x", L"|x", L"x + 1", L"x#", L"x|", L"x+(", L"1+|(y|", L"2+(x y)", L"#", L"|",
        L")", L"(x)y", L"(2)(3)", L"1)", L"2+", L"SIN", L"2*-3", L"SIN+x", L"x*(2^)", L"1/0", L"2/(1-1)", L"0/0", L"10^400",
        L"EXP(1000)", L"9^99^9", L"SQR(-1)", L"LOG0", L"LOG(0-1)", L"(0-8)^(1/3)", L"0^(0-1)", L"2+SIN(1/0)", L"LOG0+1/0",
        L"a+b*c", L"(|1-3|)*SQR16", L"x+1", L"6/4", L"1.5*2", L"1,5*2", L"1.5", L"1,5", L"2.50*x", L"2,50*x", L"0.1+0.2", L"007",
        L"0.00001x", L"0,00001x", L"0.30000000000000004", L"12345678901234567890", L"sinx*0", L"SINSINx-SIN(x)", L"SQR16+SQR(16)",
        L"1+1", L"2*3", L"2x^2+SIN(x)", L"SIN(x)+(|x*(x-1)|)^x", L"x*x", L"1/x", L"a*x", L"k-x", L"x+z", L"z*2", L"x+1*2",
        L"2*x+1", L"|(x)|+1", L"|x)|", L"|(x|", L"(a)(b)", L"12.5x", L"1.2.3", L"1,2,3", L"1..2", L",5", L".5", L"5.", L"1,",
        L"( (x) )", L"(( x ) )", L"(x) ", L" (x+1)(y)", L"|x|(y)", L"SIN)", L"SIN(", L"s", L"sI", L"sIn", L"|||", L"|()|",
        L"|(|)|", L"(|)|", L"((|x|))", L"|x|+|y|", L"x|y|", L"2|x|", L"SIN|x|", L"-", L"--1", L"-+-x", L"^", L"x^",
        L"1.7976931348623157", L"9,9.9", L"(1)(", std::wstring(309, L'9'), std::wstring(300, L'9'), std::wstring(301, L'9'),
        std::wstring(400, L'1') + L".5", L"0." + std::wstring(330, L'0') + L"1", L"1+" + std::wstring(309, L'9'),
        L"|" + std::wstring(309, L'9') + L"|+1"};
    const int n = 300;
    for (const std::wstring& deep : {L"1" + Repeat(L"+1", n), L"2" + Repeat(L"-1", n), Repeat(L"(", n) + L"7" + Repeat(L")", n),
             Repeat(L"1+(", n) + L"0" + Repeat(L")", n), Repeat(L"SIN(", n) + L"0" + Repeat(L")", n),
             Repeat(L"|(", n) + L"0-1" + Repeat(L")|", n), Repeat(L"-", n) + L"1", Repeat(L"(x", n) + Repeat(L")", n),
             Repeat(L"|x", n), Repeat(L"(|", n) + Repeat(L"|)", n), Repeat(L"x(", n) + L"y" + Repeat(L")", n)})
        t.push_back(deep);
    return t;
}

TEST(Tree, TableTermsGiveTheReferenceTree) {
    for (const std::wstring& term : TableTerms()) EXPECT_TRUE(SameTree(term));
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
