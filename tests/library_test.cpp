// Library and Global: sharing, holder counting, shutdown, tags, icon loading, container form.
#include <gtest/gtest.h>
#include "forms/container.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/dispatch.h"
#include "support/probe.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::forms;
using namespace k10::test;

// Checks how long the shared library object and the container form live. Globals reach one library
// object through Qel, State().library holds it, and it shuts down when the last Global goes and no
// shared object is counted. The tests work on the same process-wide state, so each has to let go
// of what it took before the next one starts.
TEST(Library, TwoGlobalsShareOneLibraryObject) {
    auto g1 = Create(L"Global");
    auto g2 = Create(L"Global");
    auto q1 = Obj(Call(g1.get(), L"Qel"));
    auto q2 = Obj(Call(g2.get(), L"qel"));
    ASSERT_TRUE(q1);
    EXPECT_EQ(q1.get(), q2.get());
    EXPECT_EQ(IdOf(q1.get(), L"Qel"), DISPID_UNKNOWN) << "Qel exists on Global only";
}

TEST(Library, CreatingGlobalDoesNotCreateTheLibrary) {
    auto g = Create(L"Global");
    EXPECT_FALSE(State().library);
    Call(g.get(), L"LoadQelIcon", {Variant(0)});  // runs without the library object
    EXPECT_FALSE(State().library);
    Call(g.get(), L"Qel");
    EXPECT_TRUE(State().library);
}

TEST(Library, ReleasingTheLastGlobalShutsAnUnusedLibraryDown) {
    auto g = Create(L"Global");
    auto kept = Obj(Call(g.get(), L"Qel"));
    LibraryObject* lib = com::As<LibraryObject>(kept.get());
    ASSERT_NE(lib, nullptr);
    EXPECT_FALSE(lib->isDeleted());
    g.reset();
    EXPECT_TRUE(lib->isDeleted());
    EXPECT_FALSE(State().library);
    // LoadQelIcon is the one member a shut-down library still answers
    Outcome icon = TryCall(kept.get(), L"LoadQelIcon", {Variant(0)});
    EXPECT_TRUE(icon.ok());
    auto g2 = Create(L"Global");
    auto fresh = Obj(Call(g2.get(), L"Qel"));
    EXPECT_NE(fresh.get(), kept.get());
}

TEST(Library, HolderCountAndSharedObjectsKeepTheLibraryAlive) {
    auto g = Create(L"Global");
    auto lib = GetLibrary();
    // The argument says whether a use ends: false adds one, true takes it away, and the library
    // shuts down at that last call.
    CountLibraryUse(false);  // a counted shared object, as VarSets or Charts take one
    g.reset();
    EXPECT_FALSE(lib->isDeleted());
    EXPECT_EQ(State().library.get(), lib.get());
    CountLibraryUse(true);
    EXPECT_TRUE(lib->isDeleted());
}

TEST(Library, ShutDownLibraryRaisesAwaitTerm) {
    auto lib = GetLibrary();
    UnloadLibrary();
    // Caught by hand because EXPECT_THROW would not give access to the number, source and
    // description.
    try {
        lib->CheckNotDeleted();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number, qelErrAwaitTerm);
        EXPECT_EQ(e.source, L"Korvel10.Library");
        EXPECT_EQ(e.description, L"Description for err #-2147220480 not found");
    }
}

TEST(Library, ObjectTagsCountAcrossClasses) {
    std::wstring a = NextObjectTag();
    auto g = Create(L"Global");
    std::wstring b = NextObjectTag();
    // With a = 5, the Global takes 6 and b is 7.
    EXPECT_EQ(std::stoi(b), std::stoi(a) + 2) << "the Global took the tag in between";
    int32_t saved = State().nextObjectTag;
    // At the top of the range the next tag must throw instead of wrapping; the saved counter is
    // put back for later tests in the process.
    State().nextObjectTag = INT32_MAX;
    EXPECT_THROW(NextObjectTag(), Error);
    State().nextObjectTag = saved;
}

TEST(Library, LoadQelIconOnBothForms) {
    auto g = Create(L"Global");
    auto lib = Obj(Call(g.get(), L"Qel"));
    // The same bad number fails differently on each object: the library reports qelErrBadCall
    // under its class name, the Global a runtime error under the bare "Korvel10".
    struct Case {
        IDispatch* on;
        int32_t number;
        HRESULT error;  // S_OK: a picture
        const wchar_t* source;
    } cases[] = {
        {g.get(), 0, S_OK, nullptr},
        {lib.get(), 0, S_OK, nullptr},
        {lib.get(), 1, qelErrBadCall, L"Korvel10.Library"},
        {lib.get(), -1, qelErrBadCall, L"Korvel10.Library"},
        {g.get(), 1, RuntimeErrorNumber(326), L"Korvel10"},
        {g.get(), -1, RuntimeErrorNumber(326), L"Korvel10"},
        {g.get(), INT32_MAX, RuntimeErrorNumber(6), L"Korvel10"},
    };
    for (const auto& k : cases) {
        Outcome o = TryCall(k.on, L"LoadQelIcon", {Variant(k.number)});
        if (k.error == S_OK) {
            ASSERT_TRUE(o.ok());
            auto pic = Obj(o.value);
            ASSERT_TRUE(pic);
            EXPECT_EQ(I4(Call(pic.get(), L"Type")), 3) << "an icon";
            EXPECT_GT(I4(Call(pic.get(), L"Width")), 0);
        } else {
            EXPECT_EQ(o.hr, DISP_E_EXCEPTION) << k.number;
            EXPECT_EQ(o.number, k.error) << k.number;
            EXPECT_EQ(o.source, k.source) << k.number;
        }
    }
}

TEST(Library, ContainerFormIsLoadedByItsFirstUserAndUnloadedByItsLast) {
    EXPECT_FALSE(ContainerFormLoaded());
    // As with the library count, false adds a user and true removes one.
    CountContainerUse(false);
    forms::ContainerForm& f1 = GetContainerForm();
    EXPECT_TRUE(ContainerFormLoaded());
    EXPECT_NE(f1.hwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(f1.hwnd()));
    CountContainerUse(false);
    // The second user gets the same form, so it takes two removals to unload it.
    EXPECT_EQ(&GetContainerForm(), &f1);
    CountContainerUse(true);
    EXPECT_TRUE(ContainerFormLoaded());
    CountContainerUse(true);
    // The form behind f1 is gone from here on, so the reference must not be used again.
    EXPECT_FALSE(ContainerFormLoaded());
    // Starting over from zero users has to give a working window again, not just a first time.
    CountContainerUse(false);
    EXPECT_TRUE(GetContainerForm().hwnd());
    CountContainerUse(true);
    EXPECT_FALSE(ContainerFormLoaded());
}
