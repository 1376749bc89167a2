// A free-threaded client: a thread of the multithreaded apartment creates Korvel10.Global.
// The class lives in single-threaded apartments, so the platform creates it in an apartment of
// its own and hands the client a proxy; calls, results and errors cross through marshalling.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <thread>
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

// Runs f on a new thread of the multithreaded apartment.
template <class F>
void OnMtaThread(F f) {
    std::thread t([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        f();
        CoUninitialize();
    });
    t.join();
}

}  // namespace

TEST(ThreadMta, AFreeThreadedClientGetsGlobalThroughMarshallingAndCallsIt) {
    OnMtaThread([] {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(L"Korvel10.Global", &clsid), S_OK) << "the DLL is registered by make build";
        Ptr<IDispatch> g;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, g.putVoid()), S_OK);
        ASSERT_TRUE(g);
        // A proxy, not the object: proxies answer IMultiQI (the object does not).
        Ptr<IUnknown> multi;
        EXPECT_EQ(g->QueryInterface(IID_IMultiQI, multi.putVoid()), S_OK);

        EXPECT_EQ(R8(Call(g.get(), L"Compute", {Variant(L"2*(3+4)")})), 14.0);
        Ptr<IDispatch> sets = Obj(Call(g.get(), L"VarSets"));
        Ptr<IDispatch> set = Obj(Call(sets.get(), L"Add", {Variant(L"mta")}));
        Put(Obj(Call(set.get(), L"Add", {Variant(L"x")})).get(), L"Value", Variant(4.0));
        Ptr<IDispatch> x = Obj(Call(set.get(), L"Item", {Variant(L"x")}));
        EXPECT_EQ(R8(Call(x.get(), L"Value")), 4.0);
        EXPECT_EQ(I4(Call(sets.get(), L"Count")), 1);
        // An error crosses with its number, source and description.
        Outcome o = TryCall(g.get(), L"Compute", {Variant(L"((")});
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(o.number, frame::qelErrBadParam);
        EXPECT_EQ(o.source, L"Korvel10.Expression");
        EXPECT_EQ(o.description, frame::GetErrDescription(frame::qelErrBadParam));
        Call(sets.get(), L"Clear");
    });
}
