// Counter's ValueChanged events through a connected sink: assignments, checked arithmetic,
// nested events and the nesting limit.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <optional>
#include <utility>
#include <vector>
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "input/counter.h"
#include "support/dispatch.h"
#include "support/events.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

using Change = std::pair<int32_t, int32_t>;  // new value, old value

struct CounterSink : EventSink {
    EventLog<input::Counter::ValueChangedEvent, Change> changes{*this};
};

class CounterTest : public testing::Test {
protected:
    void SetUp() override {
        counter = Create(L"Counter");
        sink = Ptr<CounterSink>::adopt(new CounterSink);
        connection.emplace(counter.get(), guids::kEventsCounter, sink.get());
        ASSERT_TRUE(connection->ok);
    }
    void TearDown() override {
        connection.reset();
        sink.reset();
        counter.reset();
    }
    std::vector<Change> Changes() { return std::exchange<std::vector<Change>>(sink->changes, {}); }
    void SetValue(int32_t v) { Put(counter.get(), L"Value", Variant(v)); }
    int32_t Value() { return I4(Call(counter.get(), L"Value")); }

    Ptr<IDispatch> counter;
    Ptr<CounterSink> sink;
    std::optional<Connection> connection;
};

}  // namespace

TEST_F(CounterTest, EveryAssignmentRaisesValueChangedWithTheNewAndTheOldValue) {
    EXPECT_EQ(Value(), 0);
    Call(counter.get(), L"Increment");
    EXPECT_EQ(Changes(), (std::vector<Change>{{1, 0}}));
    SetValue(1);
    EXPECT_EQ(Changes(), (std::vector<Change>{{1, 1}}));
    // Starting from 1: plus 9 is 10, minus the default 1 is 9, minus 15 is -6, and an increment by
    // -2 gives -8. A negative step is thus an ordinary argument.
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
    // Each case ends just outside the 32-bit range. Incrementing by -1 at INT32_MIN overflows
    // downwards, and -2 minus INT32_MAX is -2147483649, one below INT32_MIN.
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
        // Drops the event of the assignment above, so the emptiness check below speaks only of the
        // refused call.
        Changes();
        Outcome r = TryCall(counter.get(), c.method, {Variant(c.by)});
        EXPECT_EQ(r.number, RuntimeErrorNumber(6)) << c.method << " " << c.start << " by " << c.by;
        EXPECT_EQ(Value(), c.start);
        EXPECT_TRUE(Changes().empty());
    }
    // The counterpart of the refusals: a step that lands exactly on INT32_MAX is still accepted.
    SetValue(INT32_MAX - 1);
    Call(counter.get(), L"Increment");
    EXPECT_EQ(Value(), INT32_MAX);
}

TEST_F(CounterTest, AHandlerThatAssignsAgainNestsEvents) {
    sink->changes.onEvent = [this](const Change& c) {
        if (c.first < 3) SetValue(c.first + 1);
    };
    SetValue(0);
    // Each event is delivered before the assignment inside its handler raises the next.
    EXPECT_EQ(Changes(), (std::vector<Change>{{0, 0}, {1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(Value(), 3);
}

namespace {
// What one run leaves behind: the error numbers the handlers got, the counter's value afterwards
// and the number of events delivered.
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
        Connected<CounterSink> sink(counter.get(), guids::kEventsCounter);
        sink->changes.onEvent = [&] {
            volatile char* room = static_cast<char*>(__builtin_alloca(stackPerLevel + 1));
            room[0] = 0;
            Outcome r = TryCall(counter.get(), L"Increment");
            if (!r.ok()) run.refused.push_back(r.number);
            room[stackPerLevel] = 0;
        };
        Put(counter.get(), L"Value", Variant(int32_t{0}));
        run.finalValue = I4(Call(counter.get(), L"Value"));
        run.events = sink->changes.size();
    }
    UnloadLibrary();
    return run;
}

// A new thread has to initialize OLE for itself before it uses COM objects, and the run has
// released its objects by the time OLE is closed again.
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
    // 64 << 20 is 64 MB. The flag makes this the reserved size of the stack; without it the number
    // would be the amount committed at the start.
    HANDLE t = CreateThread(nullptr, 64 << 20, NestOnThread, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_TRUE(t);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(run.refused, (std::vector<HRESULT>{RuntimeErrorNumber(28)}));
    // Values start at 0, so n events end at n - 1: with a limit of 3, the events would carry 0, 1
    // and 2, and the increment to 3 would be refused.
    EXPECT_EQ(run.finalValue, input::Counter::kMaxNesting - 1);
    EXPECT_EQ(run.events, static_cast<size_t>(input::Counter::kMaxNesting));
}

TEST(CounterNesting, HandlersThatUseMuchStackAreRefusedBeforeTheStackEnds) {
    // 32 KB a level: the limit lies far beyond this thread's stack.
    NestingRun run = NestUntilRefused(32 * 1024);
    EXPECT_EQ(run.refused, (std::vector<HRESULT>{RuntimeErrorNumber(28)}));
    EXPECT_GT(run.finalValue, 0);
    // Staying below the value of the other test shows that the stack, not the nesting count, ended
    // this run.
    EXPECT_LT(run.finalValue, input::Counter::kMaxNesting - 1);
    EXPECT_EQ(run.events, static_cast<size_t>(run.finalValue) + 1);
    // The nesting unwound: a second run gets exactly as deep.
    EXPECT_EQ(NestUntilRefused(32 * 1024).finalValue, run.finalValue);
}

// Defined last, so in the default order of GoogleTest it runs after the counter tests above and
// sees any object they left behind.
TEST(CounterEnd, NoObjectIsLeft) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}
