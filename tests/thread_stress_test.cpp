// Two and eight apartment threads use the library at once for a few seconds: terms, variable
// sets, queues, lists, charts and buffers. No call fails, and no thread sees another's state
// (each has its own library: its own sets, charts, queue and command line).
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

constexpr auto kRun = std::chrono::seconds(3);

struct Tally {
    long rounds = 0;
    long failures = 0;
    std::string first;  // the first failure
};

class Worker {
public:
    explicit Worker(int id) : id_(id), mark_(L"t" + std::to_wstring(id)) {}

    void run(Tally& t, std::atomic<int>& ready, int threads) {
        Ptr<IDispatch> g = Create(L"Global");
        sets_ = Obj(Call(g.get(), L"VarSets"));
        queue_ = Obj(Call(g.get(), L"GlobalMessages"));
        charts_ = Obj(Call(g.get(), L"Charts"));
        cmd_ = Obj(Call(g.get(), L"CommandLine"));
        g_ = g;
        Ptr<IDispatch> set = Obj(Call(sets_.get(), L"Add", {Variant(mark_)}));
        set_ = set;
        Put(Obj(Call(set.get(), L"Add", {Variant(L"k")})).get(), L"Value", Variant(static_cast<double>(id_)));
        expr_ = Create(L"Expression");
        Put(expr_.get(), L"VarSet", Variant(set.get()));
        // Start together, so that the threads overlap for the whole run.
        ready.fetch_add(1);
        while (ready.load() < threads) Sleep(1);
        const auto end = std::chrono::steady_clock::now() + kRun;
        while (std::chrono::steady_clock::now() < end) {
            round(t, t.rounds);
            ++t.rounds;
        }
        expr_.reset();
        set_.reset();
        set.reset();
        cmd_.reset();
        charts_.reset();
        queue_.reset();
        sets_.reset();
        g_.reset();
    }

private:
    void expect(Tally& t, bool ok, const std::string& what) {
        if (ok) return;
        if (t.failures++ == 0) t.first = "thread " + std::to_string(id_) + ": " + what;
    }
    bool ok(const Outcome& o) { return o.ok(); }

    void round(Tally& t, long k) {
        // Terms: a constant term and one on the thread's own variable.
        Outcome c = TryCall(g_.get(), L"Compute", {Variant(std::to_wstring(k % 1000) + L"*2+SIN(0)")});
        expect(t, ok(c) && R8(c.value) == 2.0 * static_cast<double>(k % 1000), "Compute");
        Variant term(L"k*3+" + std::to_wstring(k % 7));  // x is the charts' sampling variable
        Outcome s = Try(expr_.get(), L"EString", DISPATCH_PROPERTYPUT, {term.raw()});
        Outcome v = TryCall(expr_.get(), L"Value");
        expect(t, ok(s) && ok(v) && R8(v.value) == id_ * 3.0 + static_cast<double>(k % 7), "Expression on the own set");
        expect(t, I4(Call(sets_.get(), L"Count")) == 1, "VarSets holds another thread's set");
        expect(t, Str(Call(Obj(Call(sets_.get(), L"Item", {Variant(1)})).get(), L"Name")) == mark_, "VarSets item");

        // The queue: the thread's own messages only.
        std::wstring text = mark_ + L"-" + std::to_wstring(k);
        Outcome a = TryCall(queue_.get(), L"Add", {Variant(text)});
        expect(t, ok(a), "Messages.Add");
        expect(t, I4(Call(queue_.get(), L"Count")) == 1, "the queue holds another thread's message");
        expect(t, Str(Call(Obj(Call(queue_.get(), L"Last")).get(), L"Message")) == text, "the last message");
        Call(queue_.get(), L"Remove", {Variant(1), Variant(false)});

        // Lists: the own command line, and a list read and written.
        Put(cmd_.get(), L"ListString", Variant(mark_ + L" \"a b\" " + std::to_wstring(k)));
        expect(t, I4(Call(cmd_.get(), L"Count")) == 3 && Str(Call(cmd_.get(), L"Item", {Variant(1)})) == mark_, "CommandLine");
        Outcome l = TryCall(g_.get(), L"ListToStringArray", {Variant(L"p;q;" + mark_), Variant(L";")});
        expect(t, ok(l), "ListToStringArray");
        Ptr<IDispatch> list = Create(L"List");
        Call(list.get(), L"AddItem", {Variant(text)});
        expect(t, Str(Call(list.get(), L"ListString")) == text, "List");

        // Buffers: text in and out, a range over it.
        Ptr<IDispatch> buffer = Create(L"QelVariant");
        Put(buffer.get(), L"DataString", Variant(text));
        expect(t, Str(Call(buffer.get(), L"DataString")) == text, "QelVariant");

        // Charts, now and then: one of the thread's own, drawn, then removed.
        if (k % 16 == 0) {
            Outcome added = TryCall(charts_.get(), L"Add", {Variant(L"c" + std::to_wstring(k))});
            expect(t, ok(added), "Charts.Add");
            if (ok(added)) {
                Ptr<IDispatch> chart = Obj(added.value);
                Put(chart.get(), L"VarSet", Variant(set_.get()));
                Ptr<IDispatch> e = Obj(Call(Obj(Call(chart.get(), L"FncInfos")).get(), L"Add", {Variant(L"f")}));
                Put(Obj(Call(e.get(), L"Expression")).get(), L"EString", Variant(L"x^2"));
                Put(e.get(), L"XLow", Variant(-1.0));
                Put(e.get(), L"XHigh", Variant(1.0));
                Put(e.get(), L"YLow", Variant(0.0));
                Put(e.get(), L"YHigh", Variant(1.0));
                Put(e.get(), L"Interval", Variant(0.25));
                Outcome drawn = TryCall(chart.get(), L"Draw");
                expect(t, ok(drawn), "Chart.Draw: " + std::string(drawn.description.begin(), drawn.description.end()));
                expect(t, I4(Call(charts_.get(), L"Count")) == 1, "Charts holds another thread's chart");
                Call(chart.get(), L"Delete");
            }
        }
    }

    int id_;
    std::wstring mark_;
    Ptr<IDispatch> g_, sets_, set_, queue_, charts_, cmd_, expr_;
};

void RunThreads(int n) {
    std::vector<Tally> tallies(static_cast<size_t>(n));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            OleInitialize(nullptr);
            {
                Worker w(i + 1);
                w.run(tallies[static_cast<size_t>(i)], ready, n);
            }
            OleUninitialize();  // the apartment's end ends its library
            frame::FreeThreadState();
        });
    for (auto& t : threads) t.join();
    long rounds = 0;
    for (const Tally& t : tallies) {
        rounds += t.rounds;
        EXPECT_GT(t.rounds, 0);
        EXPECT_EQ(t.failures, 0) << t.first;
    }
    std::printf("threads: %d apartment threads, %ld rounds in all\n", n, rounds);
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

}  // namespace

TEST(ThreadStress, TwoApartmentThreads) { RunThreads(2); }

TEST(ThreadStress, EightApartmentThreads) { RunThreads(8); }
