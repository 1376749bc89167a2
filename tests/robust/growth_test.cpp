// Big input: every member that takes a text or an array answers in a time that grows linearly
// with its size. Each case runs in a child of this program (a member that does not answer is
// ended there), which times calls at two sizes, interleaved with a copy of the same argument
// as the control, best of several rounds, and measures a suspect case again; the parent fails a
// case whose time grows more than 3 times as fast as its copy's.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>
#include "com/entry.h"
#include "com/variant.h"
#include "robust/child_process.h"
#include "robust/growth_cases.h"
#include "robust/reach.h"
#include "robust/scratch.h"
#include "robust/watcher.h"
#include "support/growth.h"
#include "support/tempdir.h"
#include "support/suite_end.h"
#include "root/start.h"

namespace k10::robust {
namespace {

// Set by wmain from the program's argument before the tests run; a child gets the path as a
// parameter instead.
std::wstring gDll;

constexpr double kSizeRatio = double(kLargeText) / kSmallText;
static_assert(double(kLargeArray) / kSmallArray == kSizeRatio);
constexpr auto kCaseLimit = std::chrono::seconds(90);  // a child times up to 44 calls (two measurements)
// A case that looks superlinear is run again in a fresh child, alone, up to this many times.
constexpr int kRunsAgain = 2;

// The check of every case: the member's time against a copy of the same argument (the
// platform's own VariantCopyInd), superlinear when it grows more than 3 times as fast; judged
// when the member costs more than 25 copies of its argument at the large size (a member that
// only stores its text costs one or two, and ten on a busy machine).
test::GrowthCheck Check() {
    test::GrowthCheck check;
    check.allowed = 3;
    check.judgedFrom = 25;
    check.attempts = 2;
    return check;
}

std::string Describe(const test::GrowthFigures& f) {
    char text[200];
    snprintf(text, sizeof text, "%.4f s, %.4f s (ratio %.1f); its copy %.4f s, %.4f s (ratio %.1f); excess %.2f", f.memberSmall,
        f.memberLarge, f.memberRatio(), f.controlSmall, f.controlLarge, f.controlRatio(), f.excess());
    return text;
}

// The child: one case, timed. Prints "G <member small> <member large> <control small> <control
// large> <attempts>", the best seconds of the rounds.
int RunGrowthChild(const std::wstring& dll, size_t index, const std::wstring& folder) {
    OleInitialize(nullptr);
    {
        WindowCloser closer;
        com::Ptr<ITypeLib> tl;
        if (FAILED(LoadTypeLibEx(dll.c_str(), REGKIND_NONE, tl.put()))) return 2;
        TypeWalk walk(tl.get());
        const std::vector<GrowthCase> cases = GrowthCases(walk);
        if (index >= cases.size()) return 2;
        const GrowthCase& c = cases[index];
        const MemberDesc& m = c.cls->members[c.member];
        Reacher reacher(walk, com::GetClassObject, folder);
        // Made afresh before each call: a member may change a by-reference argument.
        com::Ptr<IDispatch> target;
        Args args;
        test::GrowthCheck check = Check();
        check.prepare = [&](bool large) {
            std::wstring why;
            target = reacher.reach(*c.cls, why);
            args.clear();
            if (!target) return;
            const SampleContext ctx = reacher.samples(*c.cls);
            const size_t count = std::max(static_cast<size_t>(m.required()), c.param + 1);
            for (size_t i = 0; i < count; ++i)
                args.push_back(i == c.param ? BigArg(c, large)
                                            : (m.paramArray && i + 1 == m.params.size() ? Arg::byValue(com::Variant(int32_t{1}))
                                                                                        : SampleArg(ctx, m.params[i])));
        };
        check.member = [&](bool) {
            if (!target) return;
            com::Variant result;
            EXCEPINFO ei{};
            InvokeMember(target.get(), m, args, result.ptr(), &ei);
            SysFreeString(ei.bstrSource);
            SysFreeString(ei.bstrDescription);
            SysFreeString(ei.bstrHelpFile);
        };
        check.control = [&](bool) {
            if (args.size() <= c.param) return;
            com::Variant copy;
            VariantCopyInd(copy.ptr(), const_cast<VARIANT*>(&args[c.param]->passed()));
        };
        const test::GrowthFigures f = check.judge();
        if (!target) return 3;
        printf("G %.7f %.7f %.7f %.7f %d\n", f.memberSmall, f.memberLarge, f.controlSmall, f.controlLarge, f.attempts);
        fflush(stdout);
    }
    OleUninitialize();
    return 0;
}

struct Measured {
    GrowthCase c;
    test::GrowthFigures figures;
    bool answered = false;
    std::wstring failure;  // empty when linear enough
    const GrowthKnown* known = nullptr;
};

// A child in progress. Its output callback writes line while the test's loop reads it, hence the
// mutex. It lives behind a unique_ptr so that the address the callback holds stays valid when the
// entry moves into the list.
struct Running {
    size_t index;
    std::unique_ptr<ChildProcess> process;
    std::chrono::steady_clock::time_point start;
    std::mutex mu;
    std::string line;
};

TEST(Growth, MembersTakingTextsAndArraysAnswerInLinearTime) {
    ASSERT_FALSE(gDll.empty()) << "the DLL's path is the program's argument";
    com::Ptr<ITypeLib> tl;
    ASSERT_EQ(LoadTypeLibEx(gDll.c_str(), REGKIND_NONE, tl.put()), S_OK);
    TypeWalk walk(tl.get());
    const std::vector<GrowthCase> cases = GrowthCases(walk);
    ASSERT_FALSE(cases.empty());
    std::vector<Measured> results(cases.size());
    const char* jobsVar = getenv("K10_ROBUST_JOBS");
    const size_t jobs = static_cast<size_t>(std::max(1, jobsVar && *jobsVar ? atoi(jobsVar) / 2 : 3));
    const std::wstring root = test::TempName(L"growth");
    CreateDirectoryW(root.c_str(), nullptr);
    {
        ScratchGuard scratch;
        std::list<std::unique_ptr<Running>> running;
        std::deque<size_t> pending, again;  // cases to run; suspect ones to run once more, alone
        std::vector<int> runs(cases.size(), 0);
        for (size_t i = 0; i < cases.size(); ++i) {
            results[i].c = cases[i];
            results[i].known = FindGrowthKnown(cases[i]);
            if (!(results[i].known && results[i].known->skip)) pending.push_back(i);
        }
        while (!pending.empty() || !again.empty() || !running.empty()) {
            while (!pending.empty() ? running.size() < jobs : !again.empty() && running.empty()) {
                std::deque<size_t>& from = !pending.empty() ? pending : again;
                const size_t i = from.front();
                from.pop_front();
                ++runs[i];
                auto r = std::make_unique<Running>();
                r->index = i;
                r->start = std::chrono::steady_clock::now();
                const std::wstring folder = root + L"\\" + std::to_wstring(i);
                CreateDirectoryW(folder.c_str(), nullptr);
                Running* raw = r.get();
                // Starting a process fails now and then on a loaded machine: tried again.
                for (int attempt = 0; attempt < 3 && !(r->process && r->process->started()); ++attempt) {
                    if (attempt) Sleep(200);
                    r->process = std::make_unique<ChildProcess>(
                        Quoted(OwnPath()) + L" --child " + Quoted(gDll) + L" " + std::to_wstring(i) + L" " + Quoted(folder),
                        folder, [raw](const std::string& l) {
                            std::lock_guard<std::mutex> g(raw->mu);
                            if (!l.empty() && l[0] == 'G') raw->line = l;
                        });
                }
                running.push_back(std::move(r));
            }
            Sleep(20);
            for (auto it = running.begin(); it != running.end();) {
                Running& r = **it;
                Measured& out = results[r.index];
                if (std::chrono::steady_clock::now() - r.start > kCaseLimit) r.process->kill();
                if (!r.process->finished()) {
                    ++it;
                    continue;
                }
                std::string line;
                {
                    std::lock_guard<std::mutex> g(r.mu);
                    line = r.line;
                }
                test::GrowthFigures f;
                if (sscanf(line.c_str(), "G %lf %lf %lf %lf %d", &f.memberSmall, &f.memberLarge, &f.controlSmall, &f.controlLarge,
                        &f.attempts) == 5 &&
                    f.memberSmall > 0 && f.controlSmall > 0) {
                    // Of several runs, the least excess counts; the measurements add up.
                    if (out.answered) f.attempts += out.figures.attempts;
                    if (!out.answered || f.excess() < out.figures.excess()) out.figures = f;
                    out.figures.attempts = f.attempts;
                    out.answered = true;
                    const bool suspect = Check().superlinear(out.figures);
                    out.failure = suspect ? L"grows superlinearly" : L"";
                    if (suspect && runs[r.index] <= kRunsAgain) again.push_back(r.index);
                } else if (!out.answered) {
                    out.failure = L"gave no answer within " + std::to_wstring(kCaseLimit.count()) + L" s (or ended)";
                }
                it = running.erase(it);
            }
        }
    }
    test::RemoveTree(root);

    const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
    const test::GrowthCheck check = Check();
    int measured = 0, judged = 0, failed = 0, tolerated = 0, skipped = 0, again = 0;
    // The largest excess of the cases judged (slow enough at the large size), and of all.
    double worstJudged = 0, worstAll = 0;
    std::wstring worstJudgedCase, worstAllCase;
    const bool verbose = getenv("K10_ROBUST_VERBOSE") != nullptr;
    for (const Measured& r : results) {
        const test::GrowthFigures& f = r.figures;
        if (verbose)
            printf("  case %d: %s: %s\n", static_cast<int>(&r - results.data()), Utf8(r.c.text()).c_str(),
                r.answered ? Describe(f).c_str() : "no answer");
        if (r.known && r.known->skip) {
            ++skipped;
            continue;
        }
        ++measured;
        if (r.answered) {
            if (f.attempts > 1) ++again;
            if (check.judged(f)) ++judged;
            if (f.excess() > worstAll) worstAll = f.excess(), worstAllCase = r.c.text();
            if (check.judged(f) && f.excess() > worstJudged) worstJudged = f.excess(), worstJudgedCase = r.c.text();
        }
        if (r.failure.empty()) continue;
        const bool known = r.known != nullptr;
        printf("  %s: %s %s (%s; %d measurements)%s\n", known ? "known" : "superlinear", Utf8(r.c.text()).c_str(),
            Utf8(r.failure).c_str(), r.answered ? Describe(f).c_str() : "no figures", f.attempts, known ? " [tolerated]" : "");
        (known ? tolerated : failed)++;
        EXPECT_TRUE(known) << Utf8(r.c.text()) << " " << Utf8(r.failure);
    }
    printf(
        "growth %s: %d cases measured (texts of %zu and %zu characters, arrays of %ld and %ld elements), %d of them judged "
        "(costing more than %.0f copies of their argument), %d superlinear, "
        "%d known faults tolerated, %d not measured, %d measured again; the member's growth against its argument's copy "
        "(allowed %.0f) at most %.2f where judged (%s), %.2f of all (%s)\n",
        arch, measured, kSmallText, kLargeText, kSmallArray, kLargeArray, judged, check.judgedFrom, failed, tolerated, skipped,
        again, check.allowed, worstJudged, Utf8(worstJudgedCase).c_str(), worstAll, Utf8(worstAllCase).c_str());
}

// The check itself, on two copies of a text: one that grows its buffer geometrically passes;
// one that grows it by a fixed step, copying all it holds at each step (time growing with the
// square of the length), is caught.
TEST(Growth, TheCheckPassesALinearCopyAndCatchesAQuadraticOne) {
    constexpr size_t kStep = 16384;
    const std::wstring small(kSmallText, L'1'), large(kLargeText, L'1');
    auto text = [&](bool isLarge) -> const std::wstring& { return isLarge ? large : small; };
    volatile wchar_t kept = 0;  // what the copies made, so that they are not optimised away
    test::GrowthCheck check = Check();
    check.judgedFrom = 0;  // the linear copy costs about two copies: judged all the same
    check.control = [&](bool isLarge) {
        BSTR copy = SysAllocStringLen(text(isLarge).data(), static_cast<UINT>(text(isLarge).size()));
        kept = copy[0];
        SysFreeString(copy);
    };
    auto linear = [&](bool isLarge) {
        std::wstring out;
        for (size_t at = 0; at < text(isLarge).size(); at += kStep) out.append(text(isLarge), at, kStep);
        kept = out.back();
    };
    auto quadratic = [&](bool isLarge) {
        std::wstring out;
        for (size_t at = 0; at < text(isLarge).size(); at += kStep) {
            std::wstring bigger;
            bigger.reserve(out.size() + kStep);
            bigger.append(out).append(text(isLarge), at, kStep);
            out.swap(bigger);
        }
        kept = out.back();
    };
    for (const auto& [what, member, expected] : {std::tuple{"linear copy", std::function<void(bool)>(linear), false},
             std::tuple{"quadratic copy", std::function<void(bool)>(quadratic), true}}) {
        check.member = member;
        const test::GrowthFigures f = check.judge();
        printf("  planted %s: %s, %d measurement(s)\n", what, Describe(f).c_str(), f.attempts);
        EXPECT_EQ(check.superlinear(f), expected) << what << ": " << Describe(f);
        if (expected) {
            EXPECT_TRUE(Check().superlinear(f)) << what << ": not judged by the suite's check: " << Describe(f);
        }
    }
}

}  // namespace
}  // namespace k10::robust

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc >= 5 && std::wstring(argv[1]) == L"--child")
        return k10::robust::RunGrowthChild(argv[2], static_cast<size_t>(_wtoi(argv[3])), argv[4]);
    testing::InitGoogleTest(&argc, argv);
    if (argc >= 2) k10::robust::gDll = argv[1];
    k10::robust::ShowWindowsWithoutManager();
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
