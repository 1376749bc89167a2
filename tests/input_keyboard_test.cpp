// The shared Keyboard: key states of the test's thread, the repeat delay and preference settings
// (restored to the user's values), the change notification, and refusals of the system calls.
#include <gtest/gtest.h>
#include <array>
#include <vector>
#include "frame/errors.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/areas/input.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The settings calls a test routes through the recorder, passed on to the system.
struct SpiCall {
    // Keeps only whether a data pointer was passed, not the pointer, which may be gone by the time
    // a test looks at the record.
    UINT action, param;
    bool data;
    UINT flags;
};
// Global because a plain function with the signature of the system call has no object to keep it
// in. Tests clear it right before the step they measure.
std::vector<SpiCall> spiCalls;
BOOL WINAPI RecordSpi(UINT action, UINT param, PVOID data, UINT flags) {
    spiCalls.push_back({action, param, data != nullptr, flags});
    return SystemParametersInfoW(action, param, data, flags);
}
// Fails without touching the data.
BOOL WINAPI RefuseSpi(UINT, UINT, PVOID, UINT) { return FALSE; }
// Answers gets with a value the system never reports.
BOOL WINAPI OddSpi(UINT, UINT, PVOID data, UINT) {
    // Writes an INT for either setting, since BOOL is an int as well. As a delay 7 is outside the
    // range 0 to 3, and as a preference it is true without being 1.
    if (data) *static_cast<INT*>(data) = 7;
    return TRUE;
}

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        // The user's state is read straight from the system before any test can alter it; TearDown
        // writes it back the same way.
        GetKeyboardState(savedKeys_.data());
        SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &savedDelay_, 0);
        SystemParametersInfoW(SPI_GETKEYBOARDPREF, 0, &savedPref_, 0);
        g = Create(L"Global");
        kb = Obj(Call(g.get(), L"Keyboard"));
        spiCalls.clear();
    }
    void TearDown() override {
        SetKeyboardState(savedKeys_.data());
        // Restored by direct system calls, so it works whatever Notify and SaveChanges were left
        // at. SPIF_UPDATEINIFILE is needed because tests with SaveChanges on also write to the
        // user's profile.
        SystemParametersInfoW(SPI_SETKEYBOARDDELAY, static_cast<UINT>(savedDelay_), nullptr, SPIF_UPDATEINIFILE);
        SystemParametersInfoW(SPI_SETKEYBOARDPREF, savedPref_ ? 1 : 0, nullptr, SPIF_UPDATEINIFILE);
        // The objects go before the library is unloaded.
        kb.reset();
        g.reset();
        UnloadLibrary();
    }
    // Sets one key's state byte, every other key up and off.
    static void OnlyKey(int vk, BYTE state) {
        // Starting from zeros, a getter that looked at a neighbouring key would read up and off
        // and fail.
        std::array<BYTE, 256> keys{};
        keys[static_cast<size_t>(vk)] = state;
        ASSERT_TRUE(SetKeyboardState(keys.data()));
    }

    Ptr<IDispatch> g, kb;

private:
    std::array<BYTE, 256> savedKeys_{};
    INT savedDelay_ = 0;
    BOOL savedPref_ = FALSE;
};

// One row ties a property name to the key and the single bit it must report.
struct KeyGetter {
    const wchar_t* name;
    int vk;
    BYTE bit;  // 0x80 down, 0x01 toggled
};
// Lock keys and Insert appear twice, once per bit: the plain name reads the toggle and the Down
// name the held state. The modifiers have only the held state.
constexpr KeyGetter kGetters[] = {
    {L"Alternate", VK_MENU, 0x80},
    {L"CapsLock", VK_CAPITAL, 0x01},
    {L"CapsLockDown", VK_CAPITAL, 0x80},
    {L"Control", VK_CONTROL, 0x80},
    {L"Insert", VK_INSERT, 0x01},
    {L"InsertDown", VK_INSERT, 0x80},
    {L"LAlternate", VK_LMENU, 0x80},
    {L"LControl", VK_LCONTROL, 0x80},
    {L"LShift", VK_LSHIFT, 0x80},
    {L"NumLock", VK_NUMLOCK, 0x01},
    {L"NumLockDown", VK_NUMLOCK, 0x80},
    {L"RAlternate", VK_RMENU, 0x80},
    {L"RControl", VK_RCONTROL, 0x80},
    {L"RShift", VK_RSHIFT, 0x80},
    {L"ScrollLock", VK_SCROLL, 0x01},
    {L"ScrollLockDown", VK_SCROLL, 0x80},
    {L"Shift", VK_SHIFT, 0x80},
};

// The type is asserted first because boolVal means something only in a VT_BOOL. Comparing with
// VARIANT_TRUE, which is -1, also rejects a True stored as 1.
void ExpectBool(const Variant& v, bool expected, const std::wstring& what) {
    ASSERT_EQ(v.vt(), VT_BOOL) << what;
    EXPECT_EQ(v.raw().boolVal, expected ? VARIANT_TRUE : VARIANT_FALSE) << what;
}

}  // namespace

TEST_F(KeyboardTest, EveryGetterReadsItsKeyAndBitOfTheThreadsKeyState) {
    for (const KeyGetter& k : kGetters) {
        // Covers both bits separately and together. With 0x80, for example, CapsLock must be false
        // and CapsLockDown true; with 0x01 it is the reverse.
        for (BYTE state : {BYTE{0}, BYTE{0x01}, BYTE{0x80}, BYTE{0x81}}) {
            OnlyKey(k.vk, state);
            std::wstring what = std::wstring(k.name) + L" state " + std::to_wstring(state);
            ExpectBool(Call(kb.get(), k.name), (state & k.bit) != 0, what);
            ExpectBool(Call(kb.get(), L"KeyDown", {Variant(k.vk)}), (state & 0x80) != 0, what + L" KeyDown");
            ExpectBool(Call(kb.get(), L"KeyOn", {Variant(k.vk)}), (state & 0x01) != 0, what + L" KeyOn");
        }
    }
}

TEST_F(KeyboardTest, MixedKeyStateAsUsersHaveIt) {
    std::array<BYTE, 256> keys{};
    keys[VK_CAPITAL] = 0x01;                  // Caps Lock on, not held
    // Shift and LShift read different entries of the array, so both are set. RShift has its own
    // entry, left at 0, and must read false.
    keys[VK_LSHIFT] = keys[VK_SHIFT] = 0x80;  // left Shift held
    keys[VK_INSERT] = 0x81;                   // Insert held and on
    keys['A'] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys.data()));
    ExpectBool(Call(kb.get(), L"CapsLock"), true, L"CapsLock");
    ExpectBool(Call(kb.get(), L"CapsLockDown"), false, L"CapsLockDown");
    ExpectBool(Call(kb.get(), L"KeyOn", {Variant(int32_t{VK_CAPITAL})}), true, L"KeyOn Capital");
    ExpectBool(Call(kb.get(), L"Shift"), true, L"Shift");
    ExpectBool(Call(kb.get(), L"LShift"), true, L"LShift");
    ExpectBool(Call(kb.get(), L"RShift"), false, L"RShift");
    ExpectBool(Call(kb.get(), L"Insert"), true, L"Insert");
    ExpectBool(Call(kb.get(), L"InsertDown"), true, L"InsertDown");
    ExpectBool(Call(kb.get(), L"Control"), false, L"Control");
    ExpectBool(Call(kb.get(), L"KeyDown", {Variant(int32_t{'A'})}), true, L"KeyDown A");
    ExpectBool(Call(kb.get(), L"KeyDown", {Variant(int32_t{'B'})}), false, L"KeyDown B");
    // Codes the system does not know read as up and off; nothing is refused.
    for (int32_t code : {0, 255, 256, 1000, -1}) {
        ExpectBool(Call(kb.get(), L"KeyDown", {Variant(code)}), false, L"KeyDown " + std::to_wstring(code));
        ExpectBool(Call(kb.get(), L"KeyOn", {Variant(code)}), false, L"KeyOn " + std::to_wstring(code));
    }
}

TEST_F(KeyboardTest, OneSharedObjectWithItsDefaultsThatHoldsTheLibrary) {
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    Ptr<IDispatch> again = Obj(Call(lib.get(), L"Keyboard"));
    // Compares addresses: both paths must lead to the same object, not to two equal ones.
    EXPECT_EQ(again.get(), kb.get());
    EXPECT_EQ(Obj(Call(kb.get(), L"Parent")).get(), lib.get());
    ExpectBool(Call(kb.get(), L"Notify"), true, L"Notify");
    ExpectBool(Call(kb.get(), L"SaveChanges"), true, L"SaveChanges");
    // Both start as True, so storing False proves that the value is kept and not merely the
    // default read again.
    Put(kb.get(), L"Notify", Variant(false));
    Put(kb.get(), L"SaveChanges", Variant(false));
    ExpectBool(Call(kb.get(), L"Notify"), false, L"Notify stored");
    ExpectBool(Call(kb.get(), L"SaveChanges"), false, L"SaveChanges stored");
    EXPECT_TRUE(spiCalls.empty());
    // The keyboard keeps the library alive after the last Global goes.
    lib.reset();
    again.reset();
    g.reset();
    // g, lib and again are released here, which leaves kb as the only reference the test still
    // holds.
    EXPECT_TRUE(State().library);
    g = Create(L"Global");
    // A new Global finds the same keyboard, and the Notify stored as False above is still there,
    // so nothing was rebuilt in between.
    EXPECT_EQ(Obj(Call(g.get(), L"Keyboard")).get(), kb.get());
    EXPECT_EQ(TryCall(kb.get(), L"Notify").value.raw().boolVal, VARIANT_FALSE);
}

TEST_F(KeyboardTest, DelayAndPreferenceRoundTripWithEveryFlagCombination) {
    PlatformOverride layer;
    // The recorder passes calls on, so the settings really change and can be read back below.
    layer->systemParametersInfo = RecordSpi;
    for (bool notify : {false, true}) {
        for (bool save : {false, true}) {
            Put(kb.get(), L"Notify", Variant(notify));
            Put(kb.get(), L"SaveChanges", Variant(save));
            // Notify contributes 2 and SaveChanges 1: both give 3, neither gives 0.
            const UINT flags = (notify ? 2u : 0u) | (save ? 1u : 0u);
            // Runs through the whole range 0 to 3 in an order where neighbours differ, also from
            // one round to the next, so a set without effect would leave a wrong value to be read.
            for (int32_t delay : {2, 0, 3, 1}) {
                spiCalls.clear();
                Put(kb.get(), L"Delay", Variant(delay));
                // Checked before the value is read back, because the get goes through the recorder
                // too and adds a call.
                ASSERT_EQ(spiCalls.size(), 1u);
                EXPECT_EQ(spiCalls[0].action, 23u);
                EXPECT_EQ(spiCalls[0].param, static_cast<UINT>(delay));
                EXPECT_FALSE(spiCalls[0].data);
                EXPECT_EQ(spiCalls[0].flags, flags);
                Variant got = Call(kb.get(), L"Delay");
                EXPECT_EQ(got.vt(), VT_I4);
                EXPECT_EQ(I4(got), delay) << "notify " << notify << " save " << save;
                // Asks the system directly, past the recorder and the Keyboard object. The initial
                // -1 is no valid delay, so a call that wrote nothing would fail the comparison.
                INT system = -1;
                SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &system, 0);
                EXPECT_EQ(system, delay);
            }
            for (bool pref : {true, false}) {
                spiCalls.clear();
                Put(kb.get(), L"Preference", Variant(pref));
                ASSERT_EQ(spiCalls.size(), 1u);
                EXPECT_EQ(spiCalls[0].action, 69u);
                EXPECT_EQ(spiCalls[0].param, pref ? 1u : 0u);  // 1 for true, not -1
                EXPECT_FALSE(spiCalls[0].data);
                EXPECT_EQ(spiCalls[0].flags, flags);
                ExpectBool(Call(kb.get(), L"Preference"), pref, L"Preference");
            }
        }
    }
    // The gets have action numbers of their own, one below those of the sets: 22 against 23 and 68
    // against 69.
    spiCalls.clear();
    Call(kb.get(), L"Delay");
    Call(kb.get(), L"Preference");
    ASSERT_EQ(spiCalls.size(), 2u);
    EXPECT_EQ(spiCalls[0].action, 22u);
    EXPECT_EQ(spiCalls[1].action, 68u);
}

TEST_F(KeyboardTest, DelayOutsideItsRangeIsRefusedBeforeTheSystemIsAsked) {
    PlatformOverride layer;
    layer->systemParametersInfo = RecordSpi;
    // 4 and -1 are the nearest values outside the range 0 to 3; the other two lie far off on
    // either side.
    for (int32_t bad : {4, -1, 1000, INT32_MIN}) {
        spiCalls.clear();
        // A VARIANT holding a long owns no memory, so this copy stays usable after the temporary
        // Variant is gone.
        VARIANT v = Variant(bad).raw();
        Outcome put = Try(kb.get(), L"Delay", DISPATCH_PROPERTYPUT, {v});
        EXPECT_EQ(put.number, qelErrBadCall) << bad;
        EXPECT_EQ(put.source, L"Korvel10.Keyboard");
        // An empty record shows that the range was checked before any call; a refusal by the
        // system would have left one entry.
        EXPECT_TRUE(spiCalls.empty());
    }
}

TEST_F(KeyboardTest, RefusedSettingsCallsRaiseUnexpected) {
    PlatformOverride layer;
    layer->systemParametersInfo = RefuseSpi;
    VARIANT two = Variant(int32_t{2}).raw(), yes = Variant(true).raw();
    // The four calls are made while the list is built, so gets and sets of both settings meet the
    // refusal before the first check runs.
    for (Outcome r : {TryCall(kb.get(), L"Delay"), TryCall(kb.get(), L"Preference"),
             Try(kb.get(), L"Delay", DISPATCH_PROPERTYPUT, {two}), Try(kb.get(), L"Preference", DISPATCH_PROPERTYPUT, {yes})}) {
        EXPECT_EQ(r.number, qelErrUnexpected);
        EXPECT_EQ(r.source, L"Korvel10.Keyboard");
    }
}

TEST_F(KeyboardTest, GetsPassOnWhatTheSystemReports) {
    PlatformOverride layer;
    layer->systemParametersInfo = OddSpi;
    // The range check applies to sets only: a get hands on 7 although a set of 7 would be refused.
    EXPECT_EQ(I4(Call(kb.get(), L"Delay")), 7);
    ExpectBool(Call(kb.get(), L"Preference"), true, L"any set flag reads as True");
}

namespace {
// A top-level window of the test that counts the settings-change messages it receives.
struct ChangeWatcher {
    // Static because the window procedure is a plain callback without access to the object; one
    // watcher at a time is assumed.
    static inline int changes = 0;
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_SETTINGCHANGE) ++changes;
        return DefWindowProcW(w, msg, wp, lp);
    }
    ChangeWatcher() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"K10InputChangeWatcher";
        RegisterClassW(&wc);
        // Without a parent and without WS_CHILD this is a top-level window, which is what a
        // broadcast reaches. It need not be visible.
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"watcher", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
            nullptr);
    }
    ~ChangeWatcher() {
        // The window goes first: a class cannot be unregistered while a window of it exists.
        DestroyWindow(hwnd);
        UnregisterClassW(L"K10InputChangeWatcher", GetModuleHandleW(nullptr));
    }
    // Pumps what arrived by posting as well; returns the count since the last call.
    int Received() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        // Reading resets the count, so each call in a test covers only the steps since the one
        // before.
        return std::exchange(changes, 0);
    }
    HWND hwnd = nullptr;
};
}  // namespace

TEST_F(KeyboardTest, NotifyAnnouncesTheChangeToTopLevelWindows) {
    ChangeWatcher watcher;
    ASSERT_TRUE(watcher.hwnd);
    // Writing the current delay back sends the announcement without altering the user's setting.
    const int32_t current = I4(Call(kb.get(), L"Delay"));
    // SaveChanges stays True: this platform announces only changes that it writes to the profile.
    watcher.Received();
    // The call above discards messages that came in earlier, so the zero expected below covers
    // only these two sets.
    Put(kb.get(), L"Notify", Variant(false));
    Put(kb.get(), L"Delay", Variant(current));
    Put(kb.get(), L"Preference", Variant(false));
    EXPECT_EQ(watcher.Received(), 0);
    Put(kb.get(), L"Notify", Variant(true));
    Put(kb.get(), L"Delay", Variant(current));
    // At least one, not exactly one: other programs may change settings during the test, and the
    // number of messages per change is up to the system.
    EXPECT_GE(watcher.Received(), 1);
    Put(kb.get(), L"Preference", Variant(false));
    EXPECT_GE(watcher.Received(), 1);
}

// Last in definition order, so by default it runs when the fixture has already released its
// objects.
TEST(KeyboardEnd, NoObjectIsLeft) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}
