// Counter's ValueChanged events through a connected sink: assignments, checked arithmetic,
// nested events and the nesting limit.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <functional>
#include <utility>
#include <vector>
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "input/counter.h"
#include "support/client_dispatch.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

using Change = std::pair<int32_t, int32_t>;  // new value, old value

class CounterSink : public ClientDispatch {
public:
    std::vector<Change> changes;
    std::function<void(int32_t newValue)> onChange;

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id != input::Counter::kValueChanged || dp->cArgs != 2 || dp->rgvarg[0].vt != VT_I4 || dp->rgvarg[1].vt != VT_I4)
            return DISP_E_MEMBERNOTFOUND;
        const int32_t newValue = dp->rgvarg[1].lVal;  // reversed: the last parameter first
        changes.emplace_back(newValue, dp->rgvarg[0].lVal);
        if (onChange) onChange(newValue);
        return S_OK;
    }
};

class CounterTest : public testing::Test {
protected:
    void SetUp() override {
        counter = Create(L"Counter");
        sink = Ptr<CounterSink>::adopt(new CounterSink);
        Ptr<IConnectionPointContainer> cpc;
        counter->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid());
        ASSERT_TRUE(cpc);
        ASSERT_EQ(cpc->FindConnectionPoint(guids::kEventsCounter, cp.put()), S_OK);
        ASSERT_EQ(cp->Advise(sink.get(), &cookie), S_OK);
    }
    void TearDown() override {
        cp->Unadvise(cookie);
        cp.reset();
        sink.reset();
        counter.reset();
    }
    std::vector<Change> Changes() { return std::exchange(sink->changes, {}); }
    void SetValue(int32_t v) { Put(counter.get(), L"Value", Variant(v)); }
    int32_t Value() { return I4(Call(counter.get(), L"Value")); }

    Ptr<IDispatch> counter;
    Ptr<CounterSink> sink;
    Ptr<IConnectionPoint> cp;
    DWORD cookie = 0;
};

}  // namespace

TEST_F(CounterTest, EveryAssignmentRaisesValueChangedWithTheNewAndTheOldValue) {
    EXPECT_EQ(Value(), 0);
    Call(counter.get(), L"Increment");
    EXPECT_EQ(Changes(), (std::vector<Change>{{1, 0}}));
    SetValue(1);
    EXPECT_EQ(Changes(), (std::vector<Change>{{1, 1}}));
    Call(counter.get(), L"Increment", {Variant(int32_t{9})});
    Call(counter.get(), L"Decrement");
    Call(counter.get(), L"Decrement", {Variant(int32_t{15})});
    Call(counter.get(), L"Increment", {Variant(int32_t{-2})});
    EXPECT_EQ(Changes(), (std::vector<Change>{{10, 1}, {9, 10}, {-6, 9}, {-8, -6}}));
    // The default member is Value.
    EXPECT_EQ(I4(TryId(counter.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}).value), -8);
}

TEST_F(CounterTest, ArithmeticBeyondTheRangeRaisesOverflowWithoutChangeOrEvent) {
    struct Case {
        int32_t start;
        const wchar_t* method;
        int32_t by;
    };
    const Case cases[] = {
        {INT32_MAX, L"Increment", 1},
        {INT32_MIN, L"Decrement", 1},
        {INT32_MIN, L"Increment", -1},
        {INT32_MAX, L"Decrement", -1},
        {-2, L"Decrement", INT32_MAX},
        {1, L"Increment", INT32_MAX},
    };
    for (const Case& c : cases) {
        SetValue(c.start);
        Changes();
        Outcome r = TryCall(counter.get(), c.method, {Variant(c.by)});
        EXPECT_EQ(r.number, RuntimeErrorNumber(6)) << c.method << " " << c.start << " by " << c.by;
        EXPECT_EQ(Value(), c.start);
        EXPECT_TRUE(Changes().empty());
    }
    SetValue(INT32_MAX - 1);
    Call(counter.get(), L"Increment");
    EXPECT_EQ(Value(), INT32_MAX);
}

TEST_F(CounterTest, AHandlerThatAssignsAgainNestsEvents) {
    sink->onChange = [this](int32_t v) {
        if (v < 3) SetValue(v + 1);
    };
    SetValue(0);
    // Each event is delivered before the assignment inside its handler raises the next.
    EXPECT_EQ(Changes(), (std::vector<Change>{{0, 0}, {1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(Value(), 3);
}

namespace {
struct NestingRun {
    std::vector<HRESULT> refused;
    int32_t finalValue = 0;
    size_t events = 0;
};

// Assigns 0 to a new counter whose handler increments it again, using stackPerLevel bytes of
// stack in every handler, until the counter refuses.
NestingRun NestUntilRefused(size_t stackPerLevel) {
    NestingRun run;
    {
        Ptr<IDispatch> counter = Create(L"Counter");
        auto sink = Ptr<CounterSink>::adopt(new CounterSink);
        Ptr<IConnectionPointContainer> cpc;
        counter->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid());
        Ptr<IConnectionPoint> cp;
        cpc->FindConnectionPoint(guids::kEventsCounter, cp.put());
        DWORD cookie = 0;
        cp->Advise(sink.get(), &cookie);
        sink->onChange = [&](int32_t) {
            volatile char* room = static_cast<char*>(__builtin_alloca(stackPerLevel + 1));
            room[0] = 0;
            Outcome r = TryCall(counter.get(), L"Increment");
            if (!r.ok()) run.refused.push_back(r.number);
            room[stackPerLevel] = 0;
        };
        Put(counter.get(), L"Value", Variant(int32_t{0}));
        run.finalValue = I4(Call(counter.get(), L"Value"));
        run.events = sink->changes.size();
        cp->Unadvise(cookie);
    }
    UnloadLibrary();
    return run;
}

DWORD WINAPI NestOnThread(void* result) {
    OleInitialize(nullptr);
    *static_cast<NestingRun*>(result) = NestUntilRefused(0);
    OleUninitialize();
    return 0;
}
}  // namespace

TEST(CounterNesting, NestingDeeperThanTheLimitRaisesOutOfStackSpace) {
    // On a thread whose stack has room for far more than the limit.
    NestingRun run;
    HANDLE t = CreateThread(nullptr, 64 << 20, NestOnThread, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_TRUE(t);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(run.refused, (std::vector<HRESULT>{RuntimeErrorNumber(28)}));
    EXPECT_EQ(run.finalValue, input::Counter::kMaxNesting - 1);
    EXPECT_EQ(run.events, static_cast<size_t>(input::Counter::kMaxNesting));
}

TEST(CounterNesting, HandlersThatUseMuchStackAreRefusedBeforeTheStackEnds) {
    // 32 KB a level: the limit lies far beyond this thread's stack.
    NestingRun run = NestUntilRefused(32 * 1024);
    EXPECT_EQ(run.refused, (std::vector<HRESULT>{RuntimeErrorNumber(28)}));
    EXPECT_GT(run.finalValue, 0);
    EXPECT_LT(run.finalValue, input::Counter::kMaxNesting - 1);
    EXPECT_EQ(run.events, static_cast<size_t>(run.finalValue) + 1);
    // The nesting unwound: a second run gets exactly as deep.
    EXPECT_EQ(NestUntilRefused(32 * 1024).finalValue, run.finalValue);
}

TEST(CounterEnd, NoObjectIsLeft) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}
