// The dual interfaces across apartments: the platform's automation marshaler builds proxies from
// the registered type library, for a client of the multithreaded apartment (the object lives in
// a host apartment) and for a second single-threaded apartment that receives the pointer by
// stream marshaling. One member of each kind of argument is called through the proxies' vtables.
#include <windows.h>
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include "early/header_client.h"
#include "korvel10.h"

namespace {

using k10::early::Missing;
using k10::early::Ref;

template <class I>
HRESULT CreateDual(REFCLSID clsid, Ref<I>& out) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), out.put());
}

std::wstring Take(BSTR b) {
    std::wstring s(b ? b : L"");
    SysFreeString(b);
    return s;
}

SAFEARRAY* VariantArray(std::initializer_list<long> values) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    LONG i = 0;
    for (long v : values) {
        VARIANT e;
        e.vt = VT_I4;
        e.lVal = v;
        SafeArrayPutElement(sa, &i, &e);
        ++i;
    }
    return sa;
}

VARIANT Text(const wchar_t* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
}

// One member of each kind of argument, called through g's vtable (a proxy's, here).
void CallEachKind(Korvel10::IGlobal* g) {
    // a string in, a double result; an error as its HRESULT
    BSTR term = SysAllocString(L"2*(3+4)");
    double d = 0;
    EXPECT_EQ(g->Compute(term, &d), S_OK);
    EXPECT_EQ(d, 14.0);
    SysFreeString(term);
    BSTR bad = SysAllocString(L"((");
    EXPECT_EQ(g->Compute(bad, &d), qelErrBadParam);
    SysFreeString(bad);

    // an in/out Variant written back, an optional Variant left out (its default 1)
    VARIANT what, result;
    what.vt = VT_I4;
    what.lVal = 5;
    VariantInit(&result);
    EXPECT_EQ(g->Incr(&what, Missing(), &result), S_OK);
    EXPECT_EQ(what.vt, VT_I4);
    EXPECT_EQ(what.lVal, 6);
    VariantClear(&result);

    // a parameter array
    SAFEARRAY* params = VariantArray({3, 7, 5});
    EXPECT_EQ(g->Max(&params, &result), S_OK);
    VARIANT seven;
    VariantInit(&seven);
    EXPECT_EQ(VariantChangeType(&seven, &result, 0, VT_I4), S_OK);
    EXPECT_EQ(seven.lVal, 7);
    VariantClear(&result);
    SafeArrayDestroy(params);

    // an enumeration in, an array result, the array back in by reference
    BSTR ab = SysAllocString(L"AB");
    SAFEARRAY* bytes = nullptr;
    EXPECT_EQ(g->StringToByteArray(ab, qelSTAnsi, &bytes), S_OK);
    SysFreeString(ab);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->rgsabound[0].cElements, 2u);
    BSTR back = nullptr;
    EXPECT_EQ(g->ByteArrayToString(&bytes, qelSTAnsi, &back), S_OK);
    EXPECT_EQ(Take(back), L"AB");
    SafeArrayDestroy(bytes);

    // an object argument (a proxy of its own), object results
    Ref<Korvel10::ICollection> items;
    ASSERT_EQ(CreateDual(CLSID_Korvel10_Collection, items), S_OK);
    for (const wchar_t* s : {L"a", L"b"}) {
        VARIANT item = Text(s);
        EXPECT_EQ(items->Add(item, Missing(), Missing(), Missing()), S_OK);
        VariantClear(&item);
    }
    BSTR space = SysAllocString(L" "), none = SysAllocString(L""), list = nullptr;
    EXPECT_EQ(g->CollectionToList(items.p, space, none, none, &list), S_OK);
    EXPECT_EQ(Take(list), L"a b");
    SysFreeString(space);
    SysFreeString(none);
    Ref<Korvel10::IList> commandLine;
    EXPECT_EQ(g->get_CommandLine(&commandLine.p), S_OK);
    EXPECT_NE(commandLine.p, nullptr);
}

// Runs the calls on a thread of the apartment model, with a proxy made from stream or, without
// one, by CoCreateInstance; this thread pumps messages meanwhile.
void OnThread(DWORD model, IStream* stream) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, model), S_OK);
        {
            Ref<Korvel10::IGlobal> g;
            if (stream) {
                ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, __uuidof(Korvel10::IGlobal), g.put()), S_OK);
            } else {
                ASSERT_EQ(CreateDual(CLSID_Korvel10_Global, g), S_OK);
            }
            Ref<IUnknown> multi;  // a proxy, not the object: proxies answer IMultiQI
            EXPECT_EQ(g->QueryInterface(IID_IMultiQI, multi.put()), S_OK);
            CallEachKind(g.p);
        }
        CoUninitialize();
        done = true;
    });
    // The object's apartment answers the calls while the thread makes them.
    while (!done) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(1);
    }
    t.join();
}

}  // namespace

TEST(Apartments, AMultithreadedClientCallsThroughTheProxysVtable) { OnThread(COINIT_MULTITHREADED, nullptr); }

TEST(Apartments, ASecondApartmentCallsThroughAStreamMarshaledProxy) {
    Ref<Korvel10::IGlobal> g;
    ASSERT_EQ(CreateDual(CLSID_Korvel10_Global, g), S_OK) << "the DLL is registered by make build";
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(__uuidof(Korvel10::IGlobal), g.p, &stream), S_OK);
    OnThread(COINIT_APARTMENTTHREADED, stream);
}
