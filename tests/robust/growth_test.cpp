// Big input: every member that takes a text or an array answers in a time that grows linearly
// with its size. Each case runs in a child of this program (a member that does not answer is
// ended there), which times calls at two sizes, interleaved, and reports the medians; the
// parent fails a case whose time grows more than 3 times as fast as its size.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include "com/entry.h"
#include "com/variant.h"
#include "robust/child_process.h"
#include "robust/growth_cases.h"
#include "robust/reach.h"
#include "robust/scratch.h"
#include "robust/watcher.h"
#include "support/tempdir.h"
#include "support/suite_end.h"
#include "root/start.h"

namespace k10::robust {
namespace {

std::wstring gDll;

constexpr int kRuns = 3;  // timed calls per size; the median counts
constexpr double kSizeRatio = double(kLargeText) / kSmallText;
static_assert(double(kLargeArray) / kSmallArray == kSizeRatio);
// Clearly superlinear: the time grows more than 3 times as fast as the size.
constexpr double kAllowed = 3 * kSizeRatio;
// Below this time at the large size a ratio is noise (the member answered at once).
constexpr double kNoise = 0.02;
constexpr auto kCaseLimit = std::chrono::seconds(45);  // a case makes 7 calls

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The child: one case, timed. Prints "G <small seconds> <large seconds>".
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
        auto once = [&](bool large) {
            std::wstring why;
            com::Ptr<IDispatch> target = reacher.reach(*c.cls, why);
            if (!target) return -1.0;
            const SampleContext ctx = reacher.samples(*c.cls);
            Args args;
            const size_t count = std::max(static_cast<size_t>(m.required()), c.param + 1);
            for (size_t i = 0; i < count; ++i)
                args.push_back(i == c.param ? BigArg(c, large)
                                            : (m.paramArray && i + 1 == m.params.size() ? Arg::byValue(com::Variant(int32_t{1}))
                                                                                        : SampleArg(ctx, m.params[i])));
            com::Variant result;
            EXCEPINFO ei{};
            const auto start = std::chrono::steady_clock::now();
            InvokeMember(target.get(), m, args, result.ptr(), &ei);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            SysFreeString(ei.bstrSource);
            SysFreeString(ei.bstrDescription);
            SysFreeString(ei.bstrHelpFile);
            return seconds;
        };
        once(false);  // warm-up
        std::vector<double> small, large;
        for (int i = 0; i < kRuns; ++i) {
            small.push_back(once(false));
            large.push_back(once(true));
        }
        printf("G %.6f %.6f\n", Median(small), Median(large));
        fflush(stdout);
    }
    OleUninitialize();
    return 0;
}

struct Measured {
    GrowthCase c;
    double small = -1, large = -1;
    bool answered = false;
    std::wstring failure;  // empty when linear enough
    const GrowthKnown* known = nullptr;
};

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
        size_t next = 0;
        while (next < cases.size() || !running.empty()) {
            while (next < cases.size() && running.size() < jobs) {
                const size_t i = next++;
                results[i].c = cases[i];
                results[i].known = FindGrowthKnown(cases[i]);
                if (results[i].known && results[i].known->skip) continue;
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
                if (sscanf(line.c_str(), "G %lf %lf", &out.small, &out.large) == 2 && out.small >= 0 && out.large >= 0) {
                    out.answered = true;
                    if (out.large >= kNoise && out.large > kAllowed * out.small) out.failure = L"grows superlinearly";
                } else {
                    out.failure = L"gave no answer within " + std::to_wstring(kCaseLimit.count()) + L" s (or ended)";
                }
                it = running.erase(it);
            }
        }
    }
    test::RemoveTree(root);

    const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
    int measured = 0, failed = 0, tolerated = 0, skipped = 0;
    double worst = 0;
    std::wstring worstCase;
    const bool verbose = getenv("K10_ROBUST_VERBOSE") != nullptr;
    for (const Measured& r : results) {
        if (verbose)
            printf("  case %d: %s: %.4f s, %.4f s\n", static_cast<int>(&r - results.data()), Utf8(r.c.text()).c_str(), r.small,
                r.large);
        if (r.known && r.known->skip) {
            ++skipped;
            continue;
        }
        ++measured;
        const double ratio = r.answered && r.small > 0 ? r.large / r.small : 0;
        if (r.answered && r.large >= kNoise && ratio > worst) worst = ratio, worstCase = r.c.text();
        if (r.failure.empty()) continue;
        const bool known = r.known != nullptr;
        printf("  %s: %s %s (%.4f s at the small size, %.4f s at the large, ratio %.1f)%s\n", known ? "known" : "superlinear",
            Utf8(r.c.text()).c_str(), Utf8(r.failure).c_str(), r.small, r.large, ratio, known ? " [tolerated]" : "");
        (known ? tolerated : failed)++;
        EXPECT_TRUE(known) << Utf8(r.c.text()) << " " << Utf8(r.failure);
    }
    printf(
        "growth %s: %d cases measured (texts of %zu and %zu characters, arrays of %ld and %ld elements), %d superlinear, "
        "%d known faults tolerated, %d not measured; the largest time ratio %.1f (sizes %.0f, allowed %.0f): %s\n",
        arch, measured, kSmallText, kLargeText, kSmallArray, kLargeArray, failed, tolerated, skipped, worst, kSizeRatio, kAllowed,
        Utf8(worstCase).c_str());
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
