// The robustness matrix: every member of every class of the DLL's type library called through
// IDispatch::Invoke with bad arguments, in children of this program (a crash names its call and
// ends only its child, which is started again after it), a time limit per call enforced here.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "com/ptr.h"
#include "robust/child_process.h"
#include "robust/matrix_child.h"
#include "robust/supervisor.h"
#include "robust/type_walk.h"
#include "robust/watcher.h"
#include "support/suite_end.h"
#include "root/start.h"

namespace k10::robust {
namespace {

// Set by wmain from the argument left after GoogleTest has taken its own flags. It stays empty
// when none was given, and the test then fails at its first check.
std::wstring gDll;

// An unset or empty variable gives the fallback. Text that isn't a number goes through atoi and
// gives 0, not the fallback.
int EnvInt(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

void Print(const char* what, const std::vector<std::wstring>& items) {
    for (const auto& i : items) printf("  %s: %s\n", what, Utf8(i).c_str());
}

// K10_ROBUST_CLASSES=A,B runs those classes only (while working on them).
std::vector<std::wstring> ChosenClasses() {
    std::vector<std::wstring> out;
    const char* v = getenv("K10_ROBUST_CLASSES");
    std::wstring all = v ? Wide(v) : L"";
    for (size_t start = 0; start < all.size();) {
        // find gives npos after the last comma, and min turns that into the end of the text. For
        // "A,,B" the pieces are A at 0 to 1, an empty one at 2 that is dropped, and B at 3 to 4;
        // start then becomes 5 and the loop ends.
        size_t comma = std::min(all.find(L',', start), all.size());
        if (comma > start) out.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

TEST(Matrix, EveryMemberOfEveryClassAnswersBadArgumentsCleanly) {
    ASSERT_FALSE(gDll.empty()) << "the DLL's path is the program's argument";
    com::Ptr<ITypeLib> tl;
    // REGKIND_NONE reads the type library without registering it on the machine.
    ASSERT_EQ(LoadTypeLibEx(gDll.c_str(), REGKIND_NONE, tl.put()), S_OK);
    TypeWalk walk(tl.get());
    ASSERT_FALSE(walk.classes().empty());
    size_t members = 0;
    for (const ClassDesc& c : walk.classes()) members += c.members.size();

    SupervisorOptions o;
    o.dll = gDll;
    // At least one job: with a limit of 0 the supervisor would start no child, its queue would
    // never empty and RunMatrix would not return.
    o.jobs = std::max(1, EnvInt("K10_ROBUST_JOBS", 6));
    o.callLimit = std::chrono::seconds(EnvInt("K10_ROBUST_CALL_SECONDS", 20));
    o.classes = ChosenClasses();
    Figures f;
    // Returns only when no job is queued and no child is running, so the figures are read below
    // without taking their mutex.
    RunMatrix(walk, o, f);

    printf(
        "matrix %s: %zu classes, %zu members, %ld children, %ld calls (%ld succeeded, %ld clean errors), crashes %zu, "
        "hangs %zu, unclean errors %zu, unreached classes %zu, live objects after release %zu; known faults: %ld "
        "tolerated, %ld skipped\n",
        sizeof(void*) == 8 ? "x64" : "x86", walk.classes().size(), members, f.children, f.calls, f.ok, f.clean, f.crashes.size(),
        f.hangs.size(), f.unclean.size(), f.unreached.size(), f.live.size(), f.known, f.skipped);
    // The map is ordered by member name. Turning each pair round puts the seconds first, and
    // sorting through reverse iterators leaves the largest at the front.
    std::vector<std::pair<double, std::wstring>> byMember;
    for (const auto& [member, seconds] : f.memberSeconds) byMember.emplace_back(seconds, member);
    std::sort(byMember.rbegin(), byMember.rend());
    for (size_t i = 0; i < byMember.size() && i < 3; ++i)
        printf("  slowest member: %s, %.1f s in all its calls\n", Utf8(byMember[i].second).c_str(), byMember[i].first);
    for (const auto& [seconds, call] : f.slowest) printf("  slowest call: %.2f s %s\n", seconds, Utf8(call).c_str());
    Print("crash", f.crashes);
    Print("hang", f.hangs);
    Print("unclean", f.unclean);
    Print("unreached", f.unreached);
    Print("live", f.live);
    // EXPECT rather than ASSERT, so one kind of finding doesn't hide the others in the report.
    EXPECT_TRUE(f.crashes.empty());
    EXPECT_TRUE(f.hangs.empty());
    EXPECT_TRUE(f.unclean.empty());
    EXPECT_TRUE(f.unreached.empty()) << "every class of the type library is reached (kReachRules)";
    EXPECT_TRUE(f.live.empty());
    // A run without a single call would leave the lists above empty too, and must not pass for
    // that reason.
    EXPECT_GT(f.calls, 0);
}

}  // namespace
}  // namespace k10::robust

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc >= 7 && std::wstring(argv[1]) == L"--child")
        return k10::robust::RunMatrixChild(argv[2], argv[3], _wtoi(argv[4]), _wtoi(argv[5]), argv[6]);
    testing::InitGoogleTest(&argc, argv);
    if (argc >= 2) k10::robust::gDll = argv[1];
    k10::robust::ShowWindowsWithoutManager();
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
