// The message queue from a script client (VBScript hosted in-process, the library linked in),
// like for like at two sizes: the same operations in the same order on a queue of 10,000 and
// one of 1,000,000 messages (filling, Exists, Item and Remove by posting index, Add), the two
// sizes side by side with the order alternating, medians of three. Ratios 10k / 1M near 1 mean
// the cost does not grow with the queue. Asserts nothing.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>
#include "com/safearray.h"
#include "host_object.h"
#include "script_bench_main.h"
#include "script_host.h"
#include "sidebyside.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

const wchar_t* kVbs =
    L"Function Fill(q, n)\r\n  Dim i\r\n  For i = 1 To n\r\n    q.Add \"change\", \"source\", 7\r\n  Next\r\n"
    L"  Fill = q.Count\r\nEnd Function\r\n"
    L"Function DoExists(q, picks)\r\n  Dim p, c\r\n  c = 0\r\n  For Each p In picks\r\n    If q.Exists(p) Then c = c + 1\r\n"
    L"  Next\r\n  DoExists = c\r\nEnd Function\r\n"
    L"Function DoItem(q, picks)\r\n  Dim p, m\r\n  For Each p In picks\r\n    Set m = q.Item(p)\r\n  Next\r\nEnd Function\r\n"
    L"Function DoRemove(q, picks)\r\n  Dim p\r\n  For Each p In picks\r\n    q.Remove p\r\n  Next\r\n"
    L"  DoRemove = q.Count\r\nEnd Function\r\n"
    L"Function DoAdd(q, n)\r\n  Dim i\r\n  For i = 1 To n\r\n    q.Add \"change\", \"source\", 7\r\n  Next\r\nEnd Function\r\n";

// An array of Variants holding the posting indexes, as a script's array.
Variant Picks(const std::vector<int32_t>& p) {
    k10::com::SafeArray sa = k10::com::NewVector(VT_VARIANT, 0, static_cast<long long>(p.size()));
    {
        k10::com::ArrayData data(sa.get());
        for (size_t i = 0; i < p.size(); ++i) Variant(p[i]).detachTo(&data.as<VARIANT>()[i]);
    }
    return k10::com::ToVariant(std::move(sa), VT_VARIANT);
}

struct Queue {
    int32_t size;
    Ptr<IDispatch> q;
    Variant reads;               // random posting indexes of messages in the queue
    std::vector<Variant> drops;  // three sets of distinct posting indexes to remove
};

Queue MakeQueue(int32_t size, int batch, int drops) {
    Queue q{size, bench::CreateLibraryObject(L"Messages"), {}, {}};
    std::mt19937 rng(static_cast<unsigned>(size));
    std::uniform_int_distribution<int32_t> any(0, size - 1);
    std::vector<int32_t> reads(static_cast<size_t>(batch));
    for (auto& r : reads) r = any(rng);
    q.reads = Picks(reads);
    std::vector<int32_t> all(static_cast<size_t>(size));
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), rng);
    for (int r = 0; r < 3; ++r)
        q.drops.push_back(Picks(std::vector<int32_t>(all.begin() + r * drops, all.begin() + (r + 1) * drops)));
    return q;
}

void Run() {
    std::printf("Message queue from VBScript, %s, like for like at 10k and 1M, nanoseconds per operation\n", bench::Arch());
    Ptr<IDispatch> host = bench::NewHostObject();
    bench::ScriptEngine vbs(L"VBScript", kVbs, {{L"Host", host.get()}});
    const int batch = 10000, drops = 3000, adds = 3000;
    Queue small = MakeQueue(10000, batch, drops), large = MakeQueue(1000000, batch, drops);
    Variant qs(small.q.get()), ql(large.q.get());

    double fillSmall = bench::Time([&](long) { vbs.Call(L"Fill", {qs, Variant(small.size)}); }, 1) * 1e9 / small.size;
    double fillLarge = bench::Time([&](long) { vbs.Call(L"Fill", {ql, Variant(large.size)}); }, 1) * 1e9 / large.size;

    // Three rounds of f on each size, the order alternating; medians in nanoseconds per operation.
    auto measure = [&](const wchar_t* fn, auto argsOf, int perRound) {
        double s[3], l[3];
        for (int r = 0; r < 3; ++r) {
            auto runSmall = [&] { s[r] = bench::Time([&](long) { vbs.Call(fn, argsOf(small, qs, r)); }, 1); };
            auto runLarge = [&] { l[r] = bench::Time([&](long) { vbs.Call(fn, argsOf(large, ql, r)); }, 1); };
            if (r % 2 == 0) runSmall(), runLarge();
            else runLarge(), runSmall();
        }
        return std::pair{bench::Median3(s[0], s[1], s[2]) * 1e9 / perRound, bench::Median3(l[0], l[1], l[2]) * 1e9 / perRound};
    };
    auto reads = [](Queue& q, Variant& d, int) { return std::vector<Variant>{d, q.reads}; };
    auto exists = measure(L"DoExists", reads, batch);
    auto item = measure(L"DoItem", reads, batch);
    auto remove = measure(
        L"DoRemove",
        [](Queue& q, Variant& d, int r) {
            return std::vector<Variant>{d, q.drops[r]};
        },
        drops);
    auto add = measure(
        L"DoAdd",
        [&](Queue&, Variant& d, int) {
            return std::vector<Variant>{d, Variant(int32_t{adds})};
        },
        adds);

    std::printf("%-40s %10s %10s %14s\n", "operation (VBScript loop included)", "at 10k", "at 1M", "ratio 10k/1M");
    auto row = [](const char* name, double s, double l) { std::printf("%-40s %10.0f %10.0f %14.2f\n", name, s, l, s / l); };
    row("Add, filling the queue (one run)", fillSmall, fillLarge);
    row("Exists(posting index)", exists.first, exists.second);
    row("Item(posting index)", item.first, item.second);
    row("Remove(posting index)", remove.first, remove.second);
    row("Add", add.first, add.second);
}

}  // namespace

int main() { return bench::RunScriptBench("msg_script_bench", Run); }
