// The end of an apartment thread ends its library; NewTag counts for the whole process.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "frame/apartment.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/areas/msg_fakes.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

// Runs f on each of n fresh apartment threads at once; the thread detach of the module is
// what frees the thread state afterwards (FreeThreadState).
void OnApartmentThreads(int n, const std::function<void(int)>& f) {
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&f, i] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            f(i);
            CoUninitialize();
            // Has to follow CoUninitialize: the library hangs from the thread's state, and the end
            // of the apartment is what ends that library.
            frame::FreeThreadState();
        });
    // Joining before the return keeps f, and the locals its callers capture by reference, alive
    // while the threads run. It also lets the caller check LiveObjects once each apartment has
    // ended.
    for (auto& t : threads) t.join();
}

// What a script on a short-lived thread does: the shared objects that hold the library.
void UseTheSharedObjects(Target* target) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> sets = Obj(Call(g.get(), L"VarSets"));
    Ptr<IDispatch> set = Obj(Call(sets.get(), L"Add", {Variant(L"s")}));
    Call(Obj(Call(set.get(), L"Add", {Variant(L"x")})).get(), L"Value");
    Ptr<IDispatch> outs = Obj(Call(g.get(), L"DebugPrintOuts"));
    // Add tries the target out with one call of Print and an empty text, so the target has printed
    // once before DebugPrint sends its line.
    Call(outs.get(), L"Add", {Variant(static_cast<IDispatch*>(target)), Variant(L"Print"), Variant(2)});
    Call(g.get(), L"DebugPrint", {Variant(L"line")});
    Call(Obj(Call(g.get(), L"Charts")).get(), L"Add", {Variant(L"c")});
    Call(Obj(Call(g.get(), L"GlobalMessages")).get(), L"Count");
    Call(g.get(), L"Keyboard");
}

}  // namespace

TEST(ThreadApartment, LibrariesOfEndedApartmentsAreGoneAndTheModuleCanUnload) {
    // A library left on this thread by an earlier test would be counted too, so the test starts
    // without one.
    frame::UnloadLibrary();
    ASSERT_TRUE(CanUnload());
    // adopt takes over the reference that new gives, so each target starts with a count of one,
    // held by this array.
    Ptr<Target> targets[2] = {Ptr<Target>::adopt(new Target), Ptr<Target>::adopt(new Target)};
    OnApartmentThreads(2, [&](int i) {
        UseTheSharedObjects(targets[i].get());
        EXPECT_TRUE(frame::ApartmentEndWatched());
    });
    for (auto& t : targets) {
        EXPECT_EQ(t->printed, (std::vector<std::wstring>{L"", L"line\r\n"})) << "the test call of Add, then the line";
        // AddRef returns the new count: 1 held by targets plus this one makes 2. A 3 would mean
        // that something of the ended library still holds the target.
        EXPECT_EQ(t->AddRef(), 2u) << "the debug output let go of the client's object";
        t->Release();
    }
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

TEST(ThreadApartment, OnlyTheLastUninitializeEndsTheApartment) {
    OnApartmentThreads(1, [](int) {
        // COM counts the entries per thread: this one makes 2, the CoUninitialize below takes it
        // back to 1, and the one in OnApartmentThreads brings it to 0 and ends the apartment.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // a second entry into the same apartment
        Ptr<IDispatch> g = Create(L"Global");
        Call(g.get(), L"VarSets");
        g.reset();
        CoUninitialize();
        EXPECT_TRUE(frame::State().library) << "the apartment still lives";
        EXPECT_TRUE(frame::ApartmentEndWatched());
    });
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

TEST(ThreadApartment, ALibraryThatEndsEarlierWithdrawsTheWatch) {
    OnApartmentThreads(1, [](int) {
        Ptr<IDispatch> g = Create(L"Global");
        Call(Obj(Call(g.get(), L"GlobalMessages")).get(), L"Count");  // not counted: goes with g
        g.reset();
        EXPECT_FALSE(frame::State().library);
        EXPECT_FALSE(frame::ApartmentEndWatched());
        g = Create(L"Global");
        Call(g.get(), L"VarSets");  // a library again, held by its VarSets
        g.reset();
        EXPECT_TRUE(frame::ApartmentEndWatched());
    });
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

TEST(ThreadApartment, NewTagCountsForTheWholeProcess) {
    Ptr<IDispatch> g = Create(L"Global");
    const long before = std::stol(Str(Call(g.get(), L"NewTag")));
    constexpr int kThreads = 4, kEach = 2000;
    // Sized before the threads start, so each thread appends to its own inner vector and no lock
    // is needed.
    std::vector<std::vector<long>> tags(kThreads);
    OnApartmentThreads(kThreads, [&](int i) {
        // g belongs to the apartment of the test's thread, so each worker needs a Global of its
        // own.
        Ptr<IDispatch> mine = Create(L"Global");
        for (int k = 0; k < kEach; ++k) tags[i].push_back(std::stol(Str(Call(mine.get(), L"NewTag"))));
    });
    std::set<long> all;
    for (auto& list : tags) {
        for (size_t k = 1; k < list.size(); ++k) EXPECT_LT(list[k - 1], list[k]) << "counting up on each thread";
        for (long t : list) {
            EXPECT_GT(t, before);
            all.insert(t);
        }
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach)) << "a tag was handed out twice";
    // No number may be skipped either: with before at 10, the workers take 11 to 8010 and this
    // call gets 8011.
    EXPECT_EQ(std::stol(Str(Call(g.get(), L"NewTag"))), before + kThreads * kEach + 1);
}
