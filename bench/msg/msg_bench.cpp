// Message queue costs through IDispatch, as an early-bound client calls: posting with one
// subscriber, Exists, Item and Remove by posting index at a small and a large queue size, and
// Messages filtering. The small queue is the peer of the large one: ratios near 1 mean the
// cost does not grow with the queue.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>
#include "clock.h"
#include "com/unknown.h"
#include "com/object.h"
#include "com/variant.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "msg/messages.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

enum : DISPID { idAdd = 1, idExists = 3, idItem = DISPID_VALUE, idMessages = 8, idRemove = 9 };

// IUnknown from the library's helper base; IDispatch answered here.
class Sink final : public k10::com::Unknown<IDispatch> {
public:
    long events = 0;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ++events;
        return S_OK;
    }
};

// One call; args in declaration order. Exits on failure.
Variant Call(IDispatch* q, DISPID id, std::vector<Variant> args, WORD flags = DISPATCH_METHOD) {
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->raw());
    DISPPARAMS dp{rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    Variant result;
    EXCEPINFO ei{};
    HRESULT hr = q->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result.ptr(), &ei, nullptr);
    if (FAILED(hr)) {
        std::fprintf(stderr, "call %ld failed: %08lx\n", static_cast<long>(id), static_cast<unsigned long>(hr));
        std::exit(1);
    }
    return result;
}

struct Costs {
    double fill, add, exists, item, remove;  // nanoseconds per operation
};

// A sink connected to a queue's NewMessage event for a scope.
class Subscription {
public:
    Subscription(IDispatch* queue, IDispatch* sink) {
        Ptr<IConnectionPointContainer> cpc;
        queue->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid());
        cpc->FindConnectionPoint(k10::frame::guids::kEventsMessages, cp_.put());
        cp_->Advise(sink, &cookie_);
    }
    ~Subscription() { cp_->Unadvise(cookie_); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    Ptr<IConnectionPoint> cp_;
    DWORD cookie_ = 0;
};

// Fills a queue to size with one subscriber, then times batches of lookups and removals at
// that size (random posting indexes of records in the queue).
Costs Measure(int32_t size, int batch) {
    Ptr<k10::msg::Messages> q = k10::com::New<k10::msg::Messages>();
    IDispatch* d = q->disp();
    auto sink = Ptr<Sink>::adopt(new Sink);
    Subscription sub(d, sink.get());

    Costs c{};
    Variant msg(L"change"), src(L"source"), dst(int32_t(7));
    double t0 = bench::Seconds();
    for (int32_t i = 0; i < size; ++i) Call(d, idAdd, {msg, src, dst});
    c.fill = (bench::Seconds() - t0) * 1e9 / size;

    std::mt19937 rng(42);
    std::vector<int32_t> picks(static_cast<size_t>(batch));
    std::uniform_int_distribution<int32_t> any(0, size - 1);
    for (auto& p : picks) p = any(rng);
    t0 = bench::Seconds();
    for (int32_t p : picks) Call(d, idExists, {Variant(p)});
    c.exists = (bench::Seconds() - t0) * 1e9 / batch;
    t0 = bench::Seconds();
    for (int32_t p : picks) Call(d, idItem, {Variant(p)}, DISPATCH_PROPERTYGET);
    c.item = (bench::Seconds() - t0) * 1e9 / batch;
    // Distinct indexes for the removals.
    std::vector<int32_t> all(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) all[static_cast<size_t>(i)] = i;
    std::shuffle(all.begin(), all.end(), rng);
    t0 = bench::Seconds();
    for (int k = 0; k < batch; ++k) Call(d, idRemove, {Variant(all[static_cast<size_t>(k)])});
    c.remove = (bench::Seconds() - t0) * 1e9 / batch;
    t0 = bench::Seconds();
    for (int k = 0; k < batch; ++k) Call(d, idAdd, {msg, src, dst});
    c.add = (bench::Seconds() - t0) * 1e9 / batch;
    if (sink->events != size + batch) {
        std::fprintf(stderr, "events lost\n");
        std::exit(1);
    }
    return c;
}

// Posts and then removes n messages (each Add with one subscriber, each Remove by posting
// index); returns nanoseconds per Add and per Remove.
std::pair<double, double> PostAndRemove(int32_t n) {
    Ptr<k10::msg::Messages> q = k10::com::New<k10::msg::Messages>();
    IDispatch* d = q->disp();
    auto sink = Ptr<Sink>::adopt(new Sink);
    Subscription sub(d, sink.get());
    Variant msg(L"change");
    double t0 = bench::Seconds();
    for (int32_t i = 0; i < n; ++i) Call(d, idAdd, {msg});
    double add = (bench::Seconds() - t0) * 1e9 / n;
    t0 = bench::Seconds();
    for (int32_t i = 0; i < n; ++i) Call(d, idRemove, {Variant(i)});
    double remove = (bench::Seconds() - t0) * 1e9 / n;
    return {add, remove};
}

// Nanoseconds per record of Messages with a destination criterion that matches one record in
// ten, over a queue of n records.
double Filter(int32_t n, int repeats) {
    Ptr<k10::msg::Messages> q = k10::com::New<k10::msg::Messages>();
    IDispatch* d = q->disp();
    Variant msg(L"change"), src(L"source");
    for (int32_t i = 0; i < n; ++i) Call(d, idAdd, {msg, src, Variant(int32_t(i % 10))});
    Variant missing = Variant::missing();
    double t0 = bench::Seconds();
    for (int r = 0; r < repeats; ++r) {
        Variant out = Call(d, idMessages, {missing, missing, Variant(int32_t(3))}, DISPATCH_PROPERTYGET);
        (void)out;
    }
    return (bench::Seconds() - t0) * 1e9 / (static_cast<double>(n) * repeats);
}

// The memory peer: nanoseconds per lookup of random keys in a bare hash map of size entries
// whose values live on the heap, as the queue's records do.
double MapLookup(int32_t size, int batch) {
    std::unordered_map<int32_t, std::unique_ptr<double>> m;
    for (int32_t i = 0; i < size; ++i) m.emplace(i, std::make_unique<double>(i));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(0, size - 1);
    std::vector<int32_t> picks(static_cast<size_t>(batch));
    for (auto& p : picks) p = any(rng);
    volatile double sum = 0;
    double t0 = bench::Seconds();
    for (int32_t p : picks) sum = sum + *m.find(p)->second;
    return (bench::Seconds() - t0) * 1e9 / batch;
}

}  // namespace

int main() {
    k10::root::Start();
    OleInitialize(nullptr);
    {
        const int batch = 10000;
        std::printf("Message queue, %s, nanoseconds per operation through IDispatch::Invoke\n",
            sizeof(void*) == 8 ? "x64" : "x86");
        auto [add1m, remove1m] = PostAndRemove(1000000);
        std::printf("1,000,000 Add (one subscriber) then 1,000,000 Remove by posting index: Add %.0f, Remove %.0f\n", add1m,
            remove1m);
        Costs small = Measure(10000, batch);
        Costs large = Measure(1000000, batch);
        std::printf("%-34s %10s %10s %12s\n", "operation", "at 10k", "at 1M", "ratio 10k/1M");
        auto row = [](const char* name, double s, double l) { std::printf("%-34s %10.0f %10.0f %12.2f\n", name, s, l, s / l); };
        row("Add, filling the queue (average)", small.fill, large.fill);
        row("Add (one subscriber)", small.add, large.add);
        row("Exists(posting index)", small.exists, large.exists);
        row("Item(posting index)", small.item, large.item);
        row("Remove(posting index)", small.remove, large.remove);
        row("peer: bare hash map lookup", MapLookup(10000, 100000), MapLookup(1000000, 100000));
        double f10k = Filter(10000, 20), f100k = Filter(100000, 2);
        std::printf("%-34s %10s %10s %12s\n", "", "at 10k", "at 100k", "ratio 10k/100k");
        row("Messages filter, per record", f10k, f100k);
    }
    k10::frame::UnloadLibrary();
    OleUninitialize();
    return 0;
}
