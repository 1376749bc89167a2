// Long runs: every class of the DLL's type library created (or reached), used and released many
// times; the process's private memory, handles, GDI objects and windows (the USER objects it
// can count) end where they started, within the bounds below.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "com/entry.h"
#include "com/server.h"
#include "com/variant.h"
#include "frame/library_object.h"
#include "robust/child_process.h"
#include "robust/process_figures.h"
#include "robust/reach.h"
#include "robust/scratch.h"
#include "robust/type_walk.h"
#include "robust/watcher.h"
#include "support/tempdir.h"
#include "support/suite_end.h"
#include "root/start.h"

namespace k10::robust {
namespace {

std::wstring gDll;

// Rounds per class: 100,000, or as many as the warm-up's pace fits into 1.75 s (at least 500),
// so that the suite stays within a minute (a class reached through others costs a few dozen
// calls a round, a chart draws). K10_LONGRUN_ROUNDS sets a fixed count.
constexpr int kMaxRounds = 100000, kMinRounds = 500, kWarmUp = 200;
constexpr double kSecondsPerClass = 1.75;
// Bounds of what a class's rounds may leave behind: 1 MiB of memory at most, and less than
// 256 bytes a round (a leak of a few hundred bytes per object shows in 500 rounds already).
constexpr long long kMemoryBound = 1 << 20, kMemoryPerRound = 256;
constexpr long kHandleBound = 8, kGuiBound = 4;

int Rounds(double warmUpSeconds) {
    const char* v = getenv("K10_LONGRUN_ROUNDS");
    if (v && *v) return atoi(v);
    const double perRound = warmUpSeconds / kWarmUp;
    if (perRound <= 0) return kMaxRounds;
    return static_cast<int>(std::clamp(kSecondsPerClass / perRound, double{kMinRounds}, double{kMaxRounds}));
}

// Members that show the platform's file dialogs: a few seconds a round under the watcher, and
// the dialog's own caches (icons, image lists) grow for many rounds. The matrix and the dialog
// suites call them; a long run uses everything else of their classes.
bool ShowsAFileDialog(const MemberDesc& m) {
    for (const wchar_t* name : {L"ShowOpen", L"ShowSave", L"OpenFileByCdl", L"SaveAsByCdl"})
        if (m.name == name) return true;
    return false;
}

// Uses an object: every member that can be called without arguments, in type library order.
void Use(IDispatch* obj, const ClassDesc& c) {
    for (const MemberDesc& m : c.members) {
        if (m.required() > 0 || (m.kind != INVOKE_FUNC && m.kind != INVOKE_PROPERTYGET) || ShowsAFileDialog(m)) continue;
        Args none;
        com::Variant result;
        EXCEPINFO ei{};
        InvokeMember(obj, m, none, result.ptr(), &ei);
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
    }
}

TEST(LongRun, EveryClassCreatedUsedAndReleasedLeavesNothingBehind) {
    ASSERT_FALSE(gDll.empty()) << "the DLL's path is the program's argument";
    com::Ptr<ITypeLib> tl;
    ASSERT_EQ(LoadTypeLibEx(gDll.c_str(), REGKIND_NONE, tl.put()), S_OK);
    TypeWalk walk(tl.get());
    const std::wstring scratchFolder = test::TempName(L"longrun");
    CreateDirectoryW(scratchFolder.c_str(), nullptr);
    SetCurrentDirectoryW(scratchFolder.c_str());
    {
        ScratchGuard scratch;
        WindowCloser closer;
        Reacher reacher(walk, com::GetClassObject, scratchFolder);
        const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
        for (const ClassDesc& c : walk.classes()) {
            auto round = [&] {
                std::wstring why;
                com::Ptr<IDispatch> obj = reacher.reach(c, why);
                if (obj) Use(obj.get(), c);
                obj.reset();
                reacher.clear();
                // As unloading the component would: what the round added to the library's shared
                // objects (sets, charts, outputs) goes with it, so rounds do not pile up.
                frame::UnloadLibrary();
                return why;
            };
            const std::wstring why = round();
            ASSERT_TRUE(why.empty()) << Utf8(c.name) << ": " << Utf8(why);
            const auto warmUp = std::chrono::steady_clock::now();
            for (int i = 0; i < kWarmUp; ++i) round();
            const int rounds = Rounds(std::chrono::duration<double>(std::chrono::steady_clock::now() - warmUp).count());
            const ProcessFigures before = ProcessFigures::Now();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rounds; ++i) round();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const ProcessFigures after = ProcessFigures::Now();
            printf("long run %s %s: %d rounds in %.1f s; before %s; after %s\n", arch, Utf8(c.name).c_str(), rounds, seconds,
                Describe(before).c_str(), Describe(after).c_str());
            EXPECT_LE(after.privateBytes - before.privateBytes, std::min(kMemoryBound, kMemoryPerRound * rounds)) << Utf8(c.name);
            EXPECT_LE(after.handles - before.handles, kHandleBound) << Utf8(c.name);
            EXPECT_LE(after.gdiObjects - before.gdiObjects, kGuiBound) << Utf8(c.name);
            EXPECT_LE(after.windows - before.windows, kGuiBound) << Utf8(c.name);
        }
    }
    frame::UnloadLibrary();
    EXPECT_EQ(com::LiveObjects(), 0);
    EXPECT_EQ(com::CanUnloadNow(), S_OK);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SetCurrentDirectoryW(temp);
    test::RemoveTree(scratchFolder);
}

}  // namespace
}  // namespace k10::robust

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    testing::InitGoogleTest(&argc, argv);
    if (argc >= 2) k10::robust::gDll = argv[1];
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
