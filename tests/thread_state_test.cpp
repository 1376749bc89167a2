// The thread's state and cached type library go on the apartment's own path: the type library
// with the thread's last object, the state only when it holds plain memory.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <thread>
#include "com/object.h"
#include "com/ptr.h"
#include "com/server.h"
#include "forms/container.h"
#include "frame/collection.h"
#include "frame/state.h"

using namespace k10;
using namespace k10::frame;

namespace {
// Runs f on a fresh apartment thread: a thread state and type library cache of its own.
void OnNewThread(const std::function<void()>& f) {
    std::thread t([&] {
        OleInitialize(nullptr);
        f();
        OleUninitialize();
        FreeThreadState();
    });
    t.join();
}

bool HasTypeInfo(IDispatch* d) {
    com::Ptr<ITypeInfo> ti;
    return SUCCEEDED(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put())) && ti;
}
}  // namespace

TEST(ThreadState, CachedTypeLibraryGoesWithTheThreadsLastObject) {
    OnNewThread([] {
        EXPECT_FALSE(com::ThreadTypeLibLoaded());
        auto a = com::New<Collection>();
        auto b = com::New<Collection>();
        ASSERT_TRUE(HasTypeInfo(a->disp()));
        EXPECT_TRUE(com::ThreadTypeLibLoaded());
        a.reset();
        EXPECT_TRUE(com::ThreadTypeLibLoaded()) << "one object is still alive";
        // A type info handed out keeps working after the cache has dropped the library.
        com::Ptr<ITypeInfo> ti;
        ASSERT_EQ(b->disp()->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put()), S_OK);
        b.reset();
        EXPECT_FALSE(com::ThreadTypeLibLoaded());
        BSTR name = nullptr;
        ASSERT_EQ(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_STREQ(name, L"_Collection");
        SysFreeString(name);
        // Loaded again on the next need.
        auto c = com::New<Collection>();
        EXPECT_TRUE(HasTypeInfo(c->disp()));
    });
}

TEST(ThreadState, StateStaysWhileTheContainerFormIsInUse) {
    OnNewThread([] {
        State().nextObjectTag = 42;  // a mark: a freed state starts again at 0
        forms::CountContainerUse(false);
        HWND form = forms::GetContainerForm().hwnd();
        FreeThreadState();
        EXPECT_EQ(State().nextObjectTag, 42) << "kept: the container form is in use";
        EXPECT_TRUE(forms::ContainerFormLoaded());
        EXPECT_TRUE(IsWindow(form));
        forms::CountContainerUse(true);
        EXPECT_FALSE(forms::ContainerFormLoaded());
        FreeThreadState();
        EXPECT_EQ(State().nextObjectTag, 0) << "freed: plain memory only";
        FreeThreadState();
    });
}
