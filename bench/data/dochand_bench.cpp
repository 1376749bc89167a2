// Document file costs as a client meets them: DocHand.OpenFile plus Save of a 64 MB file with no
// event sink, against raw ReadFile plus WriteFile of the same bytes: into a buffer reused from
// round to round, into a fresh buffer (as the handler must: the content keeps its old bytes
// until the file is read in full), and into a fresh buffer with the flush that the safe save
// performs before it puts the new file in place. Then the extra cost of one sink attached to
// the progress events (65,536 FilePartlyRead and as many FilePartlyWritten calls per round).
#include <windows.h>
#include <ocidl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "clock.h"
#include "com/object.h"
#include "com/variant.h"
#include "data/dochand.h"
#include "frame/guids.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;
using k10::data::DocHand;

namespace {

constexpr size_t kSize = 64u << 20;
constexpr int kRounds = 5;

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "dochand_bench: %s failed (%lu)\n", what, GetLastError());
    std::exit(1);
}

// A progress listener that counts what it hears.
class CountingSink : public IDispatch {
public:
    long calls = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, k10::frame::guids::kEventsDocHand)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the stack of main
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id == 5 || id == 6) ++calls;
        return S_OK;
    }
};

// One call by name through IDispatch, as a client makes it; exits on failure.
void Invoke(IDispatch* obj, const wchar_t* name, std::vector<Variant> args = {}) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    if (FAILED(obj->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id))) Die("GetIDsOfNames");
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->raw());
    DISPPARAMS dp{rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    EXCEPINFO ei{};
    if (FAILED(obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, nullptr, &ei, nullptr))) {
        std::fprintf(stderr, "dochand_bench: %ls failed: %ls\n", name, ei.bstrDescription ? ei.bstrDescription : L"");
        std::exit(1);
    }
}

// The raw peer: the file read whole, then written whole to another file.
void RawCopy(const std::wstring& from, const std::wstring& to, std::vector<uint8_t>& buf, bool flush) {
    if (buf.empty()) buf.resize(kSize);
    HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) Die("open for reading");
    DWORD got = 0;
    if (!ReadFile(in, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) || got != buf.size()) Die("ReadFile");
    CloseHandle(in);
    HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) Die("open for writing");
    DWORD put = 0;
    if (!WriteFile(out, buf.data(), static_cast<DWORD>(buf.size()), &put, nullptr) || put != buf.size()) Die("WriteFile");
    if (flush && !FlushFileBuffers(out)) Die("FlushFileBuffers");
    CloseHandle(out);
}

template <class F>
double Best(F&& f) {
    double best = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        const double t0 = bench::Seconds();
        f();
        best = std::min(best, bench::Seconds() - t0);
    }
    return best;
}

}  // namespace

int main() {
    k10::root::Start();
    OleInitialize(nullptr);
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring doc = std::wstring(tmp) + L"k10bench_doc.bin", copy = std::wstring(tmp) + L"k10bench_copy.bin";
    std::vector<uint8_t> bytes(kSize);
    for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    {
        HANDLE h = CreateFileW(doc.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD put = 0;
        if (h == INVALID_HANDLE_VALUE || !WriteFile(h, bytes.data(), static_cast<DWORD>(kSize), &put, nullptr)) Die("setup");
        CloseHandle(h);
    }
    double handler = 0, listened = 0, openOnly = 0, saveOnly = 0;
    long events = 0;
    {
        Ptr<DocHand> hand = k10::com::New<DocHand>();
        IDispatch* d = hand->disp();
        auto openAndSave = [&] {
            Invoke(d, L"OpenFile", {Variant(std::wstring_view(doc))});
            Invoke(d, L"Save");
            Invoke(d, L"CloseFile");
        };
        handler = Best(openAndSave);
        openOnly = Best([&] {
            Invoke(d, L"OpenFile", {Variant(std::wstring_view(doc))});
            Invoke(d, L"CloseFile");
        });
        Invoke(d, L"OpenFile", {Variant(std::wstring_view(doc))});
        saveOnly = Best([&] { Invoke(d, L"Save"); });
        Invoke(d, L"CloseFile");
        CountingSink sink;
        Ptr<IConnectionPoint> cp;
        DWORD cookie = 0;
        if (FAILED(hand->FindConnectionPoint(k10::frame::guids::kEventsDocHand, cp.put())) || FAILED(cp->Advise(&sink, &cookie)))
            Die("Advise");
        listened = Best(openAndSave);
        events = sink.calls / kRounds;
        cp->Unadvise(cookie);
    }
    const double raw = Best([&] { RawCopy(doc, copy, bytes, false); });
    const double rawFresh = Best([&] {
        std::vector<uint8_t> fresh;
        RawCopy(doc, copy, fresh, false);
    });
    const double rawFlushed = Best([&] {
        std::vector<uint8_t> fresh;
        RawCopy(doc, copy, fresh, true);
    });
    DeleteFileW(doc.c_str());
    DeleteFileW(copy.c_str());
    std::printf("dochand: OpenFile + Save of 64 MB, no sink: %.1f ms\n", handler * 1e3);
    std::printf("dochand: of which OpenFile %.1f ms, Save %.1f ms\n", openOnly * 1e3, saveOnly * 1e3);
    std::printf("dochand: raw ReadFile + WriteFile, reused buffer: %.1f ms, ratio %.2f\n", raw * 1e3, handler / raw);
    std::printf("dochand: raw ReadFile + WriteFile, fresh buffer: %.1f ms, ratio %.2f\n", rawFresh * 1e3, handler / rawFresh);
    std::printf(
        "dochand: raw ReadFile + WriteFile + flush, fresh buffer (the safe save's work): %.1f ms, ratio %.2f "
        "(goal at most 1.5)\n",
        rawFlushed * 1e3, handler / rawFlushed);
    std::printf("dochand: one progress sink (%ld events per round): %.1f ms, %.2fx the run without\n", events, listened * 1e3,
        listened / handler);
    OleUninitialize();
    return 0;
}
