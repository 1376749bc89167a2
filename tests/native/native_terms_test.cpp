// The shared term cases against the term engine itself: text read back, value, parse errors,
// failing evaluations and the fuzzers' fixed cases.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "expr/parser.h"
#include "native_support.h"

using namespace k10;
using namespace k10::test;

TEST(NativeTerms, ParseReadBackAndValue) {
    // One set serves every row. VarSet::ValueOf adds an unknown letter with 0, the same value a
    // fresh set would give, so a row does not disturb those after it.
    expr::VarSet set = TermSet();
    for (const TermCase& c : TermCases()) {
        SCOPED_TRACE(Shown(c.term));
        expr::Term t = expr::ParseTerm(c.term);
        EXPECT_EQ(t.Text(), c.text);
        EXPECT_NEAR(t.Evaluate(&set), c.value, 1e-12);
    }
}

TEST(NativeTerms, BadTermsRaiseTheirErrors) {
    for (const BadTerm& c : BadTerms()) {
        SCOPED_TRACE(Shown(c.term));
        try {
            expr::ParseTerm(c.term);
            // Reached only when nothing was raised; the failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "parsed";
        } catch (const com::Error& r) {
            EXPECT_EQ(r.number, c.number);
            EXPECT_EQ(r.source, c.source);
        }
    }
}

TEST(NativeTerms, FailingEvaluationsRaiseTheirRuntimeErrors) {
    expr::VarSet set = TermSet();
    for (const FailingTerm& c : FailingTerms()) {
        SCOPED_TRACE(Shown(c.term));
        // Parsed outside the try: these terms must parse, and a parse error must not pass for the
        // expected evaluation error.
        expr::Term t = expr::ParseTerm(c.term);
        try {
            t.Evaluate(&set);
            ADD_FAILURE() << "evaluated";
        } catch (const com::Error& r) {
            // The table holds the plain runtime number; RuntimeErrorNumber turns it into the
            // HRESULT that the error carries.
            EXPECT_EQ(r.number, frame::RuntimeErrorNumber(c.runtime));
        }
    }
}

// A variable without a set is qelErrBadCallContext of the Expression.
TEST(NativeTerms, VariablesNeedASet) {
    try {
        expr::ParseTerm(L"2x").Evaluate(nullptr);
        ADD_FAILURE() << "evaluated";
    } catch (const com::Error& r) {
        EXPECT_EQ(r.number, frame::qelErrBadCallContext);
        // The class is part of the source here, where an error raised without a class has only the
        // library's name.
        EXPECT_EQ(r.source, L"Korvel10.Expression");
    }
}

TEST(NativeTerms, FixedFuzzCasesEndInAFiniteValueOrACleanError) {
    expr::VarSet set = TermSet();
    for (const std::wstring& term : FixedFuzzTerms()) {
        SCOPED_TRACE(Shown(term));
        try {
            expr::Term t = expr::ParseTerm(term);
            // The text itself is not checked; an error from it ends in the outer catch and must be
            // clean too.
            t.Text();
            // The inner try keeps a failure without a set from skipping the run with one. The cast
            // gives both list elements the same pointer type.
            for (expr::VarSet* on : {static_cast<expr::VarSet*>(nullptr), &set}) {
                try {
                    EXPECT_TRUE(std::isfinite(t.Evaluate(on)));
                } catch (const com::Error& r) {
                    EXPECT_TRUE(CleanRaise(r)) << std::hex << r.number;
                }
            }
        } catch (const com::Error& r) {
            EXPECT_TRUE(CleanRaise(r)) << std::hex << r.number;
        }
    }
}
