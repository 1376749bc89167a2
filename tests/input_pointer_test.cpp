// MousePointer with its pending changes, QelMousePointer and MessageBeep; the cursor is put back.
#include <gtest/gtest.h>
#include <vector>
#include "com/bstr.h"
#include "com/entry.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "support/areas/input.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Drives MousePointer objects through IDispatch and compares what they store with where the real
// cursor stands. The fixture puts the cursor at (50, 60), creates the Global that hands out
// pointers, and restores the old position at the end. Failures are staged by swapping functions
// into the platform table through PlatformOverride, which puts the saved table back when its scope
// ends. RefuseCursor sets error 1234 so that the tests can find that number again in the reported
// description.
BOOL WINAPI RefuseCursor(POINT*) {
    SetLastError(1234);
    return FALSE;
}
BOOL WINAPI RefuseMove(int, int) { return FALSE; }
// Kept at namespace level because RecordBeep is installed as a plain function and has no other
// place to leave its results.
std::vector<UINT> beeps;
BOOL WINAPI RecordBeep(UINT type) {
    beeps.push_back(type);
    return TRUE;
}
BOOL WINAPI RefuseBeep(UINT) { return FALSE; }

POINT Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

class PointerTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = Cursor();
        // A failed assertion here skips the test body but still runs TearDown, so saved_ is filled
        // first.
        ASSERT_TRUE(SetCursorPos(50, 60));
        g = Create(L"Global");
    }
    void TearDown() override {
        // Pointers local to the test body are already gone by now, so a pending change they apply
        // lands before the saved position is put back.
        g.reset();
        UnloadLibrary();
        SetCursorPos(saved_.x, saved_.y);
    }
    Ptr<IDispatch> NewPointer() { return Obj(Call(g.get(), L"QelMousePointer")); }
    static void ExpectCursor(LONG x, LONG y) {
        POINT p = Cursor();
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
    }
    // Reads the object's own copy of the position; ExpectCursor looks at the real cursor, and the
    // two may differ while a change is pending.
    static void ExpectPos(IDispatch* mp, int32_t x, int32_t y, bool changed) {
        EXPECT_EQ(I4(Call(mp, L"PosX")), x);
        EXPECT_EQ(I4(Call(mp, L"PosY")), y);
        EXPECT_EQ(Call(mp, L"Changed").raw().boolVal, changed ? VARIANT_TRUE : VARIANT_FALSE);
    }

    Ptr<IDispatch> g;

private:
    POINT saved_{};
};

}  // namespace

TEST_F(PointerTest, ANewPointerHoldsTheCursorPositionAndEveryCallGivesANewOne) {
    Ptr<IDispatch> a = NewPointer(), b = NewPointer(), created = Create(L"MousePointer");
    EXPECT_NE(a.get(), b.get());
    ExpectPos(a.get(), 50, 60, false);
    ExpectPos(created.get(), 50, 60, false);
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    Ptr<IDispatch> c = Obj(Call(lib.get(), L"QelMousePointer"));
    EXPECT_NE(c.get(), a.get());
    ExpectPos(c.get(), 50, 60, false);
    // Positions read once: GetPos reads the cursor again.
    SetCursorPos(70, 80);
    ExpectPos(a.get(), 50, 60, false);
    Call(a.get(), L"GetPos");
    ExpectPos(a.get(), 70, 80, false);
}

TEST_F(PointerTest, AssignedPositionsWaitForSetPos) {
    Ptr<IDispatch> mp = NewPointer();
    Put(mp.get(), L"PosX", Variant(int32_t{100}));
    // Only x was assigned, so y is still the 60 read at creation.
    ExpectPos(mp.get(), 100, 60, true);
    ExpectCursor(50, 60);
    Call(mp.get(), L"SetPos");
    ExpectCursor(100, 60);
    ExpectPos(mp.get(), 100, 60, false);
    // GetPos discards what was assigned.
    Put(mp.get(), L"PosY", Variant(int32_t{5}));
    Call(mp.get(), L"GetPos");
    ExpectPos(mp.get(), 100, 60, false);
}

TEST_F(PointerTest, SetPosTakesGivenCoordinatesRoundedHalfToEvenAndStoredOnesForOmittedOnes) {
    struct Case {
        Variant x, y;
        LONG expectX, expectY;
    };
    // The rows share one pointer and build on each other: row one keeps y = 60 from creation, row
    // two keeps x = 10 from row one. Halves go to the even neighbour, so 10.5 gives 10, 11.5 gives
    // 12, 12.5 gives 12 and -0.5 gives 0. True converts to -1.
    const Case cases[] = {
        {Variant(int32_t{10}), Variant::missing(), 10, 60},
        {Variant::missing(), Variant(int32_t{20}), 10, 20},
        {Variant(10.5), Variant(11.5), 10, 12},
        {Variant(12.5), Variant(-0.5), 12, 0},
        {Variant(L"30"), Variant(int16_t{40}), 30, 40},
        {Variant(true), Variant(uint8_t{41}), -1, 41},
    };
    Ptr<IDispatch> mp = NewPointer();
    for (const Case& c : cases) {
        Call(mp.get(), L"SetPos", {c.x, c.y});
        ExpectPos(mp.get(), c.expectX, c.expectY, false);
        // Where x = -1 puts the real cursor depends on the monitor layout, so that row checks the
        // stored position only.
        if (c.expectX >= 0) ExpectCursor(c.expectX, c.expectY);
    }
}

TEST_F(PointerTest, ACoordinateThatIsNoIntegerChangesNothing) {
    Ptr<IDispatch> mp = NewPointer();
    Put(mp.get(), L"PosX", Variant(int32_t{90}));
    // 1e10 and -3e9 are numbers but lie outside the 32-bit range. The valid 1 in the other
    // argument would show up if one coordinate were stored before the other was checked, and the
    // pending 90 shows that the earlier assignment survives too.
    for (Variant bad : {Variant(L"abc"), Variant(1e10), Variant::null(), Variant(-3e9)}) {
        for (int which = 0; which < 2; ++which) {
            Outcome r = which == 0 ? TryCall(mp.get(), L"SetPos", {bad, Variant(int32_t{1})})
                                   : TryCall(mp.get(), L"SetPos", {Variant(int32_t{1}), bad});
            EXPECT_EQ(r.number, qelErrBadParam);
            EXPECT_EQ(r.source, L"Korvel10.MousePointer");
            ExpectPos(mp.get(), 90, 60, true);
            ExpectCursor(50, 60);
        }
    }
}

TEST_F(PointerTest, TheEndOfThePointerAppliesAPendingChangeUnlessDiscarded) {
    Ptr<IDispatch> mp = NewPointer();
    Put(mp.get(), L"PosY", Variant(int32_t{77}));
    mp.reset();
    ExpectCursor(50, 77);

    mp = NewPointer();
    Put(mp.get(), L"PosX", Variant(int32_t{33}));
    // Clearing the flag makes the assigned 33 count for nothing when the pointer goes.
    Put(mp.get(), L"Changed", Variant(false));
    mp.reset();
    ExpectCursor(50, 77);

    // Changed = True alone applies the stored position.
    mp = NewPointer();
    // The pointer already holds (50, 77) from its creation, so moving the cursor away makes its
    // return visible.
    SetCursorPos(5, 6);
    Put(mp.get(), L"Changed", Variant(true));
    mp.reset();
    ExpectCursor(50, 77);
}

TEST_F(PointerTest, ACursorThatCannotBeReadFailsGetPosAndCreation) {
    Ptr<IDispatch> mp = NewPointer();
    // Declared after mp and therefore destroyed before it, so the real functions are back when mp
    // ends.
    PlatformOverride layer;
    layer->getCursorPos = RefuseCursor;
    auto expectApiError = [](const Outcome& r) {
        EXPECT_EQ(r.number, qelErrUnexpected);
        EXPECT_EQ(r.source, L"Korvel10.MousePointer");
        EXPECT_EQ(r.description, L"API-Error '1234'");
    };
    expectApiError(TryCall(mp.get(), L"GetPos"));
    ExpectPos(mp.get(), 50, 60, false);
    expectApiError(TryCall(g.get(), L"QelMousePointer"));
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    expectApiError(TryCall(lib.get(), L"QelMousePointer"));
    // A client creating one through its class object gets the error and its error object.
    Ptr<IClassFactory> factory;
    ASSERT_EQ(com::GetClassObject(guids::kClsidMousePointer, IID_IClassFactory, factory.putVoid()), S_OK);
    Ptr<IDispatch> created;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, created.putVoid()), qelErrUnexpected);
    EXPECT_FALSE(created);
    Ptr<IErrorInfo> info;
    // GetErrorInfo takes the thread's error object and clears it; S_OK means that the failed
    // creation left one.
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::Bstr source, description;
    info->GetSource(source.put());
    info->GetDescription(description.put());
    EXPECT_EQ(std::wstring(source.get()), L"Korvel10.MousePointer");
    EXPECT_EQ(std::wstring(description.get()), L"API-Error '1234'");
    // A refused move is not reported.
    layer->getCursorPos = ::GetCursorPos;
    layer->setCursorPos = RefuseMove;
    EXPECT_TRUE(TryCall(mp.get(), L"SetPos", {Variant(int32_t{3}), Variant(int32_t{4})}).ok());
    // The object stores (3, 4) and drops its pending flag although the cursor never left (50, 60).
    ExpectPos(mp.get(), 3, 4, false);
    ExpectCursor(50, 60);
}

TEST_F(PointerTest, MessageBeepHandsTheTypeOnUncheckedAndReportsRefusals) {
    EXPECT_TRUE(TryCall(g.get(), L"MessageBeep", {Variant(int32_t{0})}).ok());  // the system's own
    PlatformOverride layer;
    layer->messageBeep = RecordBeep;
    beeps.clear();
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    // Each type goes out once through the Global and once through the library, hence the pairs in
    // the expected list; -1 arrives as the unsigned 0xFFFFFFFF.
    for (int32_t type : {64, 48, 16, 32, 0, -1, 12345}) {
        Call(g.get(), L"MessageBeep", {Variant(type)});
        Call(lib.get(), L"MessageBeep", {Variant(type)});
    }
    EXPECT_EQ(beeps, (std::vector<UINT>{64, 64, 48, 48, 16, 16, 32, 32, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 12345, 12345}));
    layer->messageBeep = RefuseBeep;
    for (IDispatch* on : {g.get(), lib.get()}) {
        Outcome r = TryCall(on, L"MessageBeep", {Variant(int32_t{48})});
        EXPECT_EQ(r.number, qelErrBadCall);
        EXPECT_EQ(r.source, L"Korvel10");
    }
}

TEST(PointerEnd, NoObjectIsLeft) {
    // Unloading comes first so that the library object itself is not counted as a leftover.
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}
