// Data buffer costs through IDispatch, as a client calls: a write to a buffer with one range
// while 100,000 other buffers live, against the same write with none (the message routing must
// not grow with the number of buffers); an equal-length write into one of 100 ranges of a 1 MB
// parent, against the same write with 1 range (the cascade must not rebuild the parent once per
// range), and that write against a plain memcpy of the written bytes.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "clock.h"
#include "com/object.h"
#include "com/variant.h"
#include "data/qelvariant.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;
using k10::data::QelVariant;

namespace {

enum : DISPID { idDataString = DISPID_VALUE, idRangeString = 13 };

// One property let; args in declaration order, the value last. Exits on failure.
void PutValue(IDispatch* obj, DISPID id, std::vector<Variant> args) {
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->raw());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{rev.data(), &named, static_cast<UINT>(rev.size()), 1};
    EXCEPINFO ei{};
    HRESULT hr = obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &dp, nullptr, &ei, nullptr);
    if (FAILED(hr)) {
        std::fprintf(stderr, "put %ld failed: %08lx\n", static_cast<long>(id), static_cast<unsigned long>(hr));
        std::exit(1);
    }
}

// The best of several rounds of n calls of f, in nanoseconds per call.
template <class F>
double Best(int rounds, int n, F&& f) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = bench::Seconds();
        for (int i = 0; i < n; ++i) f(i);
        best = std::min(best, (bench::Seconds() - t0) * 1e9 / n);
    }
    return best;
}

Ptr<QelVariant> Buffer(const std::wstring& text) {
    Ptr<QelVariant> b = k10::com::New<QelVariant>();
    b->SetDataString(text);
    return b;
}

// A write of a short text to a buffer with one range, with `others` more buffers alive.
double Routing(int others) {
    std::vector<Ptr<QelVariant>> crowd;
    crowd.reserve(static_cast<size_t>(others));
    for (int i = 0; i < others; ++i) crowd.push_back(k10::com::New<QelVariant>());
    Ptr<QelVariant> p = Buffer(L"abcdefgh");
    Ptr<QelVariant> r = p->Range(3, 4, false);
    const Variant texts[2] = {Variant(L"ABCDEFGH"), Variant(L"abcdefgh")};
    return Best(7, 20000, [&](int i) { PutValue(p->disp(), idDataString, {texts[i & 1]}); });
}

// An equal-length RangeString let of 100 characters into one range of a 1 MB parent with
// `ranges` ranges of 100 bytes each, spread over it.
double Cascade(int ranges) {
    const size_t size = 1 << 20;
    Ptr<QelVariant> p = Buffer(std::wstring(size, L'.'));
    std::vector<Ptr<QelVariant>> rs;
    const int32_t step = static_cast<int32_t>(size / 100);
    for (int k = 0; k < ranges; ++k) rs.push_back(p->Range(1 + k * step, 100, false));
    const Variant texts[2] = {Variant(std::wstring_view(std::wstring(100, L'x'))),
        Variant(std::wstring_view(std::wstring(100, L'y')))};
    IDispatch* target = rs[0]->disp();
    const double ns = Best(7, 2000, [&](int i) { PutValue(target, idRangeString, {Variant(1), Variant(100), texts[i & 1]}); });
    if (p->RangeString(1, 1) != L"y" || p->ByteLength() != static_cast<int32_t>(size)) {
        std::fprintf(stderr, "cascade went wrong\n");
        std::exit(1);
    }
    return ns;
}

double Memcpy100() {
    std::vector<char> from(100, 'x'), to(1 << 20);
    volatile char sink = 0;
    const double ns = Best(7, 200000, [&](int i) {
        from[0] = static_cast<char>(i);
        std::memcpy(to.data() + (i & 1023) * 100, from.data(), 100);
        sink = sink + to[(i & 1023) * 100];
    });
    return ns;
}

}  // namespace

int main() {
    k10::root::Start();
    OleInitialize(nullptr);
    {
        const double alone = Routing(0), crowded = Routing(100000);
        std::printf(
            "routing: write to a buffer with 1 range: %.0f ns alone, %.0f ns with 100,000 other buffers: ratio %.2f (goal <= "
            "1.5)\n",
            alone, crowded, crowded / alone);
        const double one = Cascade(1), hundred = Cascade(100), copy = Memcpy100();
        std::printf(
            "cascade: 100-byte RangeString let into a range of a 1 MB parent: %.0f ns with 1 range, %.0f ns with 100 ranges: "
            "ratio %.2f (goal <= 2)\n",
            one, hundred, hundred / one);
        std::printf("cascade: against a memcpy of the 100 written bytes (%.1f ns): %.0fx with 1 range, %.0fx with 100 ranges\n",
            copy, one / copy, hundred / copy);
    }
    OleUninitialize();
    return 0;
}
