// Term cases shared by the suites of the library and of the native build of the term engine:
// terms with their text read back and value, terms that fail to parse, terms whose evaluation
// fails, and the fixed cases of the fuzzers. Values hold for the set x = 3, y = 2, a = 10,
// b = 4, c = 1, X = 5 (a letter missing from it reads 0).
#pragma once
#include <cmath>
#include <string>
#include <vector>
#include "frame/error_numbers.h"

namespace k10::test {

struct VarValue {
    const wchar_t* name;
    double value;
};
inline constexpr VarValue kTermSet[] = {{L"x", 3.0}, {L"y", 2.0}, {L"a", 10.0}, {L"b", 4.0}, {L"c", 1.0}, {L"X", 5.0}};

struct TermCase {
    const wchar_t* term;
    const wchar_t* text;
    double value;
};

inline const std::vector<TermCase>& TermCases() {
    static const std::vector<TermCase> cases = {
        {L"", L"0", 0}, {L"   ", L"0", 0}, {L"((x))", L"x", 3}, {L" ( x ) ", L"x", 3}, {L" x+1", L"x+1", 4}, {L"x+1 ", L"x+1", 4},
        {L"2x", L"2*x", 6}, {L"x2", L"x*2", 6}, {L"x2y", L"x*2*y", 12}, {L"2SIN(x)", L"2*SINx", 2 * std::sin(3.0)},
        {L"2(x+1)", L"2*x+1", 8}, {L"2x25", L"2*x*25", 150}, {L"x25", L"x*25", 75}, {L"x(y+1)", L"x*y+1", 9},
        {L"sinx", L"SINx", std::sin(3.0)}, {L"SIN(x)", L"SINx", std::sin(3.0)}, {L"SINSINx", L"SINx", std::sin(3.0)},
        {L"SIN(SIN(x))", L"SINSINx", std::sin(std::sin(3.0))}, {L"SINx^2", L"SINx^2", std::pow(std::sin(3.0), 2)},
        {L"SIN(x+1)", L"SINx+1", std::sin(4.0)}, {L"a-b-c", L"a-b-c", 5}, {L"a/b/y", L"a/b/y", 1.25}, {L"2^3^2", L"2^3^2", 64},
        {L"-x^2", L"0-x^2", -9}, {L"-2^2", L"0-2^2", -4}, {L"+x", L"0+x", 3}, {L"*2", L"0*2", 0}, {L"2*(-3)", L"2*0-3", -6},
        {L"|x-5|", L"|x-5|", 2}, {L"|1-3|", L"|1-3|", 2}, {L"|x|+1", L"|x|", 3}, {L"(|x|)+1", L"|x|+1", 4}, {L"||x||", L"|0|", 0},
        {L"|(x-5)*2|", L"|x-5*2|", 4}, {L"xy", L"x*y", 6}, {L"X", L"X", 5}, {L"2X", L"2*X", 10}, {L"(x)2", L"2", 2},
        {L"(x+1)2", L"2", 2}, {L"(x+1)*2", L"x+1*2", 8}, {L"SQR16", L"SQR16", 4}, {L"SQR(16)", L"SQR16", 4},
        {L"LOG(EXP(1))", L"LOGEXP1", 1}, {L"ATN1*4", L"ATN1*4", 4 * std::atan(1.0)}, {L"cos0+tan0+exp0", L"COS0+TAN0+EXP0", 2},
        {L"1E5", L"1*E*5", 0},  // E is a variable, added to the set with the value 0
    };
    return cases;
}

// A term that fails to parse: the error and its source.
struct BadTerm {
    const wchar_t* term;
    HRESULT number;
    const wchar_t* source;
};

inline const std::vector<BadTerm>& BadTerms() {
    using namespace k10::frame;
    static const wchar_t* const kExpr = L"Korvel10.Expression";
    static const std::vector<BadTerm> cases = {
        {L"((x)", qelErrBadParam, kExpr},
        {L"(", qelErrBadParam, kExpr},
        {L"#x", qelErrBadPropValue, kExpr},
        {L"|x", qelErrBadPropValue, kExpr},
        {L"x + 1", qelErrBadCall, kExpr},
        {L"x#", qelErrBadCall, kExpr},
        {L"x|", qelErrBadCall, kExpr},
        {L"x+(", qelErrBadCall, kExpr},
        {L"1+|(y|", qelErrBadCall, kExpr},
        {L"2+(x y)", qelErrBadCall, kExpr},  // the sub-term's own failure
        {L"#", qelErrBadParam, kExpr},
        {L"|", qelErrBadValueDashes, kExpr},
        {L")", qelErrExtractTerm, kExpr},
        {L"(x)y", qelErrExtractTerm, kExpr},
        {L"(2)(3)", qelErrExtractTerm, kExpr},
        {L"1)", qelErrExtractTerm, kExpr},
        {L"2+", RuntimeErrorNumber(9), L"Korvel10"},
        {L"SIN", RuntimeErrorNumber(9), L"Korvel10"},
        {L"2*-3", RuntimeErrorNumber(9), L"Korvel10"},
        {L"SIN+x", RuntimeErrorNumber(9), L"Korvel10"},
        {L"x*(2^)", RuntimeErrorNumber(9), L"Korvel10"},
    };
    return cases;
}

// A term that parses and whose evaluation fails with a runtime error.
struct FailingTerm {
    const wchar_t* term;
    int runtime;
};

inline const std::vector<FailingTerm>& FailingTerms() {
    static const std::vector<FailingTerm> cases = {
        {L"1/0", 11}, {L"2/(1-1)", 11}, {L"0/0", 6}, {L"10^400", 6}, {L"EXP(1000)", 6}, {L"9^99^9", 6}, {L"SQR(-1)", 5},
        {L"LOG0", 5}, {L"LOG(0-1)", 5}, {L"(0-8)^(1/3)", 5}, {L"0^(0-1)", 11}, {L"2+SIN(1/0)", 11},
        {L"LOG0+1/0", 11},  // the right operand is evaluated first
    };
    return cases;
}

// The longest number the fuzzers write: up to and beyond the double range.
inline constexpr int kLongestFuzzNumber = 400;

// Terms that once failed a fuzzer, and the corners the generators reach only by chance: each
// answers a finite value or a clean error.
inline const std::vector<std::wstring>& FixedFuzzTerms() {
    static const std::vector<std::wstring> fixed = {
        L"",
        L"   ",
        L"(",
        L")",
        L"((",
        L"))",
        L"()",
        L"(()",
        L"|",
        L"||",
        L"|||",
        L"|x",
        L"x|",
        L"||x||",
        L"|(|",
        L"|)|",
        L"2*-3",
        L"2+",
        L"SIN",
        L"SIN(",
        L"SIN+x",
        L"SINSINx",
        L"sinx",
        L"-",
        L"--",
        L"-+-+",
        L"1E5",
        L"E",
        L"#",
        L"x + 1",
        L"1..2",
        L",",
        L".",
        L"1,,5",
        L"0/0",
        L"1/0",
        L"LOG(0)",
        L"LOG(-1)",
        L"SQR(-1)",
        L"EXP(1000)",
        L"10^400",
        L"(-8)^(1/3)",
        L"TAN(1.5707963267948966)",
        L"ABS(x)",
        L"SINH(x)",
        L"FOO",
        std::wstring(L"1\0"
                     L"2",
            3),
        std::wstring(1, L'\0'),
        std::wstring(200, L'-') + L"1",
        std::wstring(100, L'(') + L"1" + std::wstring(100, L')'),
        std::wstring(100, L'(') + L"1",
        L"1" + std::wstring(100, L')'),
        std::wstring(kLongestFuzzNumber, L'9'),
        L"0." + std::wstring(300, L'0') + L"1",
        std::wstring(120, L'|'),
        L"SIN" + std::wstring(90, L'('),
    };
    return fixed;
}

inline std::wstring Repeat(const std::wstring& s, int n) {
    std::wstring out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Terms for the tree comparison with the reference parser: those of the suites and client
// scripts, and some that stress the group scans.
inline std::vector<std::wstring> TreeTableTerms() {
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

}  // namespace k10::test
