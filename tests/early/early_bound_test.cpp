// A C++ client that knows the library only through the generated header korvel10.h: objects
// made from their CLSIDs, every call by the DISPIDs of the header (no GetIDsOfNames), the
// Counter's events through the connection point of its event interface. The DLL is loaded
// from the path given on the command line, as dll_test does.
#include <windows.h>
#include <gtest/gtest.h>
#include <ocidl.h>
#include <string>
#include <vector>
#include "early/header_client.h"
#include "korvel10.h"
#include "support/suite_end.h"

extern "C" {
// These come from header_in_c.c, which is compiled as C, so they report the values a C compiler
// takes from the header; without C linkage here their names would not link.
int K10HeaderInCComputeId(void);
int K10HeaderInCBadCall(void);
const GUID* K10HeaderInCLibId(void);
}

namespace {

// Wide form of the path in argv[1]; stays empty when the command line gives none.
std::wstring gPath;
// Null until main has loaded the DLL, and still null if that failed; the fixture then fails its
// tests before their bodies run.
HMODULE gDll = nullptr;

using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);

using k10::early::Ref;
using k10::early::Var;

// Creates an object of the library from its CLSID through the DLL's class object and asks for
// its dispinterface.
HRESULT Create(REFCLSID clsid, REFIID iid, IDispatch** out) {
    // The step through void (*)() avoids the compiler warning about casting between unrelated
    // function types.
    auto get = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void (*)()>(GetProcAddress(gDll, "DllGetClassObject")));
    if (!get) return E_FAIL;
    Ref<IClassFactory> f;
    // The class object is needed only for this one creation; f releases it on return, while the
    // new object goes to the caller with a reference of its own.
    HRESULT hr = get(clsid, IID_IClassFactory, f.put());
    if (FAILED(hr)) return hr;
    return f->CreateInstance(nullptr, iid, reinterpret_cast<void**>(out));
}

struct Outcome {
    HRESULT hr;
    SCODE scode;  // of the exception, when hr is DISP_E_EXCEPTION
};

// args in the order of the declaration; the call reverses them as IDispatch expects.
Outcome Invoke(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    // For StringToByteArray {text, type} becomes rgvarg[0] = type, rgvarg[1] = text. The copies
    // are shallow and nobody clears them here.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments stand first in
    // rgvarg, which after the reversal is the last element of args.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &put;
        dp.cNamedArgs = 1;
    }
    EXCEPINFO ei{};
    HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result, &ei, nullptr);
    // The caller owns the strings of the EXCEPINFO. SysFreeString accepts null, so a call without
    // an exception needs no separate path.
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    return {hr, ei.scode};
}

// Records the Counter's ValueChanged events.
class CounterSink : public IDispatch {
public:
    std::vector<std::pair<long, long>> changes;  // (NewValue, OldValue)
    // Ids of calls that were not a well-formed ValueChanged: another event, or the wrong number or
    // types of arguments. Invoke still answers S_OK for them, so the test has to check that this
    // stays empty.
    std::vector<DISPID> other;

    HRESULT __stdcall QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_Korvel10_CounterEvents) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return ++refs_; }
    // Reaching zero deletes nothing; the count exists so the test can see whether all references
    // were given back.
    ULONG __stdcall Release() override { return --refs_; }  // lives on the test's stack
    HRESULT __stdcall GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT __stdcall Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        // The count is tested first, since rgvarg[1] exists only with two arguments.
        if (id == K10_DISPID_CounterEvents_ValueChanged && p->cArgs == 2 && p->rgvarg[0].vt == VT_I4 && p->rgvarg[1].vt == VT_I4)
            changes.emplace_back(p->rgvarg[1].lVal, p->rgvarg[0].lVal);  // reversed: NewValue is the last one
        else other.push_back(id);
        return S_OK;
    }
    ULONG refs() const { return refs_; }

private:
    // Starts at 0, not 1: the test's own hold on the object is not counted, so refs() is the
    // number of references others have.
    ULONG refs_ = 0;
};

class EarlyBound : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gDll, nullptr) << "cannot load the DLL given on the command line"; }
};

TEST_F(EarlyBound, GlobalComputesThroughTheHeadersDispid) {
    Ref<IDispatch> g;
    ASSERT_EQ(Create(CLSID_Korvel10_Global, DIID_Korvel10_Global, &g.p), S_OK);
    Var term(L"2^3^2"), r;
    ASSERT_EQ(Invoke(g.p, K10_DISPID_Global_Compute, DISPATCH_METHOD, {term.v}, &r.v).hr, S_OK);
    ASSERT_EQ(r.v.vt, VT_R8);
    // (2^3)^2 is 8^2 = 64; grouping from the right would give 2^9 = 512.
    EXPECT_EQ(r.v.dblVal, 64.0);  // ^ groups from the left

    // An enumeration constant of the header as an argument: two bytes a character.
    Var text(L"AB"), type(qelSTUnicode), bytes;
    ASSERT_EQ(Invoke(g.p, K10_DISPID_Global_StringToByteArray, DISPATCH_METHOD, {text.v, type.v}, &bytes.v).hr, S_OK);
    ASSERT_EQ(bytes.v.vt, VT_ARRAY | VT_UI1);
    LONG lb = 0, ub = 0;
    SafeArrayGetLBound(bytes.v.parray, 1, &lb);
    SafeArrayGetUBound(bytes.v.parray, 1, &ub);
    // Both bounds are inclusive, so the length is ub - lb + 1 whatever the lower bound is: 2
    // characters of 2 bytes make 4.
    EXPECT_EQ(ub - lb + 1, 4);
}

TEST_F(EarlyBound, ErrorsArriveAsTheHeadersConstants) {
    Ref<IDispatch> e;
    ASSERT_EQ(Create(CLSID_Korvel10_Expression, DIID_Korvel10_Expression, &e.p), S_OK);
    Var spaced(L"x + 1");
    // The term with spaces is refused as an exception, so hr says only DISP_E_EXCEPTION and the
    // library's own number is in scode.
    Outcome o = Invoke(e.p, K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {spaced.v}, nullptr);
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.scode, qelErrBadCall);
    EXPECT_EQ(K10HeaderInCBadCall(), qelErrBadCall);

    // Uses the same object after the refused put, so a failed assignment must leave it usable. The
    // text read back shows the implied product written out.
    Var term(L"3x"), r;
    ASSERT_EQ(Invoke(e.p, K10_DISPID_Expression_EString, DISPATCH_PROPERTYPUT, {term.v}, nullptr).hr, S_OK);
    ASSERT_EQ(Invoke(e.p, K10_DISPID_Expression_EString, DISPATCH_PROPERTYGET, {}, &r.v).hr, S_OK);
    ASSERT_EQ(r.v.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(r.v.bstrVal), L"3*x");
}

TEST_F(EarlyBound, CounterEventsReachASinkOnItsConnectionPoint) {
    Ref<IDispatch> counter;
    ASSERT_EQ(Create(CLSID_Korvel10_Counter, DIID_Korvel10_Counter, &counter.p), S_OK);
    Ref<IConnectionPointContainer> cpc;
    ASSERT_EQ(counter->QueryInterface(IID_IConnectionPointContainer, cpc.put()), S_OK);
    Ref<IConnectionPoint> cp;
    ASSERT_EQ(cpc->FindConnectionPoint(DIID_Korvel10_CounterEvents, &cp.p), S_OK);
    CounterSink sink;
    DWORD cookie = 0;
    // The cookie identifies this connection and is what Unadvise needs later.
    ASSERT_EQ(cp->Advise(&sink, &cookie), S_OK);

    Var five(5L), three(3L), value;
    ASSERT_EQ(Invoke(counter.p, K10_DISPID_Counter_Value, DISPATCH_PROPERTYPUT, {five.v}, nullptr).hr, S_OK);
    ASSERT_EQ(Invoke(counter.p, K10_DISPID_Counter_Increment, DISPATCH_METHOD, {three.v}, nullptr).hr, S_OK);
    ASSERT_EQ(Invoke(counter.p, K10_DISPID_Counter_Decrement, DISPATCH_METHOD, {}, nullptr).hr, S_OK);  // by the default 1
    ASSERT_EQ(Invoke(counter.p, K10_DISPID_Counter_Value, DISPATCH_PROPERTYGET, {}, &value.v).hr, S_OK);
    EXPECT_EQ(value.v.vt, VT_I4);
    EXPECT_EQ(value.v.lVal, 7);
    // Ends the connection before the sink leaves the stack. The increment after it changes the
    // counter once more but must add no fourth entry to changes.
    ASSERT_EQ(cp->Unadvise(cookie), S_OK);
    ASSERT_EQ(Invoke(counter.p, K10_DISPID_Counter_Increment, DISPATCH_METHOD, {}, nullptr).hr, S_OK);

    // Pairs of new and old value: the put takes 0 to 5, the increment by 3 gives 8, the decrement
    // by 1 gives 7.
    const std::vector<std::pair<long, long>> want{{5, 0}, {8, 5}, {7, 8}};
    EXPECT_EQ(sink.changes, want);
    EXPECT_TRUE(sink.other.empty());
    // Zero shows that the connection point released every reference it took on the sink.
    EXPECT_EQ(sink.refs(), 0u);
}

// Calls through the dual interfaces' methods of the header: values, optional Variants left out,
// an object result, an error as the HRESULT with its source in the error info, an in/out argument.
TEST_F(EarlyBound, CallsThroughTheHeadersDualInterfaces) {
    Ref<Korvel10::IExpression> e;
    ASSERT_EQ(Create(CLSID_Korvel10_Expression, __uuidof(Korvel10::IExpression), reinterpret_cast<IDispatch**>(&e.p)), S_OK);
    BSTR term = SysAllocString(L"2^3+1");
    ASSERT_EQ(e->put_EString(term), S_OK);
    SysFreeString(term);
    double value = 0;
    ASSERT_EQ(e->get_Value(&value), S_OK);
    EXPECT_EQ(value, 9.0);
    BSTR text = nullptr;
    ASSERT_EQ(e->get_EString(&text), S_OK);
    EXPECT_EQ(std::wstring(text), L"2^3+1");
    SysFreeString(text);

    BSTR spaced = SysAllocString(L"x + 1");
    EXPECT_EQ(e->put_EString(spaced), qelErrBadCall);
    SysFreeString(spaced);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR source = nullptr;
    info->GetSource(&source);
    EXPECT_EQ(std::wstring(source), L"Korvel10.Expression");
    SysFreeString(source);
    info->Release();

    Ref<Korvel10::IMessages> queue;
    ASSERT_EQ(Create(CLSID_Korvel10_Messages, __uuidof(Korvel10::IMessages), reinterpret_cast<IDispatch**>(&queue.p)), S_OK);
    Var message(L"hello");
    ASSERT_EQ(queue->Add(message.v, k10::early::Missing(), k10::early::Missing(), k10::early::Missing()), S_OK);
    Ref<Korvel10::IMessage> first;
    ASSERT_EQ(queue->get_First(&first.p), S_OK);
    Var got;
    ASSERT_EQ(first->get_Message(&got.v), S_OK);
    ASSERT_EQ(got.v.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(got.v.bstrVal), L"hello");

    Ref<Korvel10::IGlobal> global;
    ASSERT_EQ(Create(CLSID_Korvel10_Global, __uuidof(Korvel10::IGlobal), reinterpret_cast<IDispatch**>(&global.p)), S_OK);
    Var counted(5L), by, result;
    by.v.vt = VT_I2;
    by.v.iVal = 2;
    ASSERT_EQ(global->Incr(&counted.v, by.v, &result.v), S_OK);  // the caller's variable itself grows
    EXPECT_EQ(counted.v.vt, VT_I4);
    EXPECT_EQ(counted.v.lVal, 7);
}

TEST(Header, DeclaresTheDispinterfacesAndTheLibraryForCAndCpp) {
    EXPECT_EQ(K10HeaderInCComputeId(), K10_DISPID_Global_Compute);
    EXPECT_TRUE(IsEqualGUID(*K10HeaderInCLibId(), LIBID_Korvel10));
    EXPECT_TRUE(IsEqualGUID(__uuidof(Korvel10::_Global), DIID_Korvel10_Global));
    EXPECT_TRUE(IsEqualGUID(__uuidof(Korvel10::__Counter), DIID_Korvel10_CounterEvents));
    EXPECT_TRUE(IsEqualGUID(__uuidof(Korvel10::IExpression), DIID_Korvel10_Expression));
    // The full version begins with the type library's two numbers.
    const std::string majorMinor = std::to_string(KORVEL10_VERSION_MAJOR) + "." + std::to_string(KORVEL10_VERSION_MINOR) + ".";
    EXPECT_EQ(std::string(KORVEL10_VERSION).rfind(majorMinor, 0), 0u) << KORVEL10_VERSION;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so the first argument left is
    // the DLL path.
    if (argc >= 2) {
        // With length -1 the count includes the terminating null, which the second resize cuts
        // off: "a.dll" gives n = 6 and a string of 5.
        int n = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0);
        gPath.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, argv[1], -1, gPath.data(), n);
        gPath.resize(static_cast<size_t>(n - 1));
    }
    CoInitialize(nullptr);
    gDll = LoadLibraryW(gPath.c_str());
    int rc = RUN_ALL_TESTS();
    using SimpleFn = HRESULT(__stdcall*)();
    // Asked only after all tests, when their Ref and Var objects have released what they held. An
    // object still alive turns a passing run into a failure.
    if (gDll) {
        auto canUnload = reinterpret_cast<SimpleFn>(reinterpret_cast<void (*)()>(GetProcAddress(gDll, "DllCanUnloadNow")));
        if (canUnload && canUnload() != S_OK) {
            std::fprintf(stderr, "DllCanUnloadNow does not answer S_OK: an object is still alive\n");
            rc = 1;
        }
    }
    CoUninitialize();
    return k10::test::SuiteEnd(rc);
}
