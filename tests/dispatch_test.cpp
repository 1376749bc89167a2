// Argument binding, coercion, in/out, defaults, default members, enumeration and events
// through a real IDispatch::Invoke.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>
#include "com/object.h"
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/probe.h"

using namespace k10;
using namespace k10::test;

namespace {

Ptr<IDispatch> NewProbe() { return Ptr<IDispatch>(com::New<Probe>()->disp()); }

VARIANT ByRef(VARIANT* target) {
    VARIANT v;
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = target;
    return v;
}

}  // namespace

TEST(Dispatch, NamesAreCaseInsensitiveAndUnknownNamesFail) {
    auto p = NewProbe();
    EXPECT_EQ(IdOf(p.get(), L"ECHO"), 1);
    EXPECT_EQ(IdOf(p.get(), L"echo"), 1);
    EXPECT_EQ(IdOf(p.get(), L"NoSuchMember"), DISPID_UNKNOWN);
    EXPECT_EQ(TryId(p.get(), 999, DISPATCH_METHOD, {}).hr, DISP_E_MEMBERNOTFOUND);
}

TEST(Dispatch, MethodAndPropertyGetTogetherAsScriptHostsSend) {
    auto p = NewProbe();
    Variant a(2), b(3);
    Outcome o = Try(p.get(), L"Sum", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {a.raw(), b.raw()});
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(I4(o.value), 15) << "omitted trailing argument takes its default";
}

TEST(Dispatch, OptionalArgumentsOmittedOrExplicitlyMissing) {
    auto p = NewProbe();
    EXPECT_EQ(Call(p.get(), L"Opt").raw().boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p.get(), L"Opt", {Variant::missing()}).raw().boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p.get(), L"Opt", {Variant()}).raw().boolVal, VARIANT_FALSE) << "Empty is not missing";
    EXPECT_EQ(I4(Call(p.get(), L"Sum", {Variant(1), Variant(1), Variant::missing()})), 12);
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1)}).hr, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1), Variant(2), Variant(3), Variant(4)}).hr, DISP_E_BADPARAMCOUNT);
}

TEST(Dispatch, NamedArguments) {
    auto p = NewProbe();
    DISPID ids[3];
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Sum"), const_cast<LPOLESTR>(L"c"), const_cast<LPOLESTR>(L"A")};
    ASSERT_EQ(p->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    VARIANT args[3];  // c:=100, a:=1, then b positional
    Variant c(100), a(1), b(2);
    args[0] = c.raw();
    args[1] = a.raw();
    args[2] = b.raw();
    DISPID named[2] = {2, 0};
    DISPPARAMS dp{args, named, 3, 2};
    Variant r;
    // positional b must come first in the positional part: rgvarg[2] is the only positional one
    HRESULT hr = p->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &dp, r.ptr(), nullptr, nullptr);
    EXPECT_EQ(hr, DISP_E_PARAMNOTFOUND) << "a is given twice: positionally and by name";
    DISPID named2[2] = {2, 1};
    DISPPARAMS dp2{args, named2, 3, 2};  // c:=100, b:=1, a=2 positional
    ASSERT_EQ(p->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &dp2, r.ptr(), nullptr, nullptr), S_OK);
    EXPECT_EQ(I4(r), 103);
}

TEST(Dispatch, CoercionFollowsTheUserLocaleAndReportsMismatchAndOverflow) {
    auto p = NewProbe();
    EXPECT_DOUBLE_EQ(R8(Call(p.get(), L"Twice", {Variant(L"1.5")})), 3.0);
    EXPECT_DOUBLE_EQ(R8(Call(p.get(), L"Twice", {Variant(true)})), -2.0);
    Outcome bad = TryCall(p.get(), L"Twice", {Variant(L"abc")});
    EXPECT_EQ(bad.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bad.argErr, 0u);
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1), Variant(3e10)}).hr, DISP_E_OVERFLOW);
    EXPECT_EQ(TryCall(p.get(), L"Twice", {Variant::null()}).hr, DISP_E_TYPEMISMATCH);
}

TEST(Dispatch, ByReferenceArgumentsAreReadAndWrittenBack) {
    auto p = NewProbe();
    // a typed caller variable (early-bound client)
    LONG n = 41;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &n;
    ASSERT_TRUE(Try(p.get(), L"Inc", DISPATCH_METHOD, {ref}).ok());
    EXPECT_EQ(n, 42);
    // a Variant variable (script client)
    Variant v(L"7");
    ASSERT_TRUE(Try(p.get(), L"Inc", DISPATCH_METHOD, {ByRef(v.ptr())}).ok());
    EXPECT_EQ(v.vt(), VT_I4);
    EXPECT_EQ(I4(v), 8);
    // by value: nothing to write back
    Variant byValue(5);
    ASSERT_TRUE(Try(p.get(), L"Inc", DISPATCH_METHOD, {byValue.raw()}).ok());
    EXPECT_EQ(I4(byValue), 5);
    // in/out parameters that the member does not change keep the caller's value and type
    Variant s(L"12");
    ASSERT_TRUE(Try(p.get(), L"Peek", DISPATCH_METHOD, {ByRef(s.ptr())}).ok());
    EXPECT_EQ(s.vt(), VT_BSTR);
    Variant x(L"left"), y(3.5);
    ASSERT_TRUE(Try(p.get(), L"Swap", DISPATCH_METHOD, {ByRef(x.ptr()), ByRef(y.ptr())}).ok());
    EXPECT_EQ(Str(x), Str(Variant(3.5)));
    EXPECT_EQ(Str(y), L"left");
}

TEST(Dispatch, ArraysReadInPlaceAreNeitherCopiedNorChangeable) {
    auto p = NewProbe();
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, 3);
    Variant v = Variant::array(sa, VT_BSTR);
    std::wstring expect = std::to_wstring(reinterpret_cast<uintptr_t>(sa)) + L":locked";
    EXPECT_EQ(Str(Try(p.get(), L"Lent", DISPATCH_METHOD, {ByRef(v.ptr())}).value), expect) << "by reference";
    EXPECT_EQ(Str(Try(p.get(), L"Lent", DISPATCH_METHOD, {v.raw()}).value), expect) << "by value";
    EXPECT_EQ(sa->cLocks, 0u);
    EXPECT_EQ(sa->rgsabound[0].cElements, 3u);
    EXPECT_EQ(Str(Call(p.get(), L"Lent", {Variant(5)})), L"0:open") << "a non-array arrives as a copy";
}

TEST(Dispatch, ParameterArrays) {
    auto p = NewProbe();
    EXPECT_EQ(Str(Call(p.get(), L"Count")), L"none");
    EXPECT_EQ(Str(Call(p.get(), L"Count", {Variant(1), Variant(L"b"), Variant()})), L"0..2");
}

TEST(Dispatch, PropertyPutWithNamedValueAndDefaultMember) {
    auto p = NewProbe();
    Put(p.get(), L"Value", Variant(17));
    EXPECT_EQ(I4(Call(p.get(), L"Value")), 17);
    // DISPID_VALUE is the default member: reading the object as a value reaches it
    Variant obj(p.get());
    Variant asLong;
    ASSERT_EQ(VariantChangeType(asLong.put(), obj.ptr(), 0, VT_I4), S_OK);
    EXPECT_EQ(asLong.raw().lVal, 17);
    // a put without the named DISPID_PROPERTYPUT argument is tolerated
    Variant v(5);
    VARIANT raw = v.raw();
    DISPPARAMS dp{&raw, nullptr, 1, 0};
    ASSERT_EQ(p->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(I4(Call(p.get(), L"Value")), 5);
}

TEST(Dispatch, PutRefOfObjectsAndNothing) {
    auto p = NewProbe();
    auto q = NewProbe();
    Put(p.get(), L"Other", Variant(q.get()));
    EXPECT_EQ(Obj(Call(p.get(), L"Other")).get(), q.get());
    Variant nothing(static_cast<IDispatch*>(nullptr));
    Put(p.get(), L"Other", nothing);
    EXPECT_FALSE(Obj(Call(p.get(), L"Other")));
    EXPECT_EQ(Try(p.get(), L"Other", DISPATCH_PROPERTYPUTREF, {Variant(3).raw()}).hr, DISP_E_TYPEMISMATCH);
}

TEST(Dispatch, ArgumentsToAParameterlessObjectPropertyReachItsDefaultMember) {
    auto p = NewProbe();
    EXPECT_EQ(Str(Call(p.get(), L"Items", {Variant(2)})), L"second");
    EXPECT_EQ(Str(Call(p.get(), L"Items", {Variant(L"A")})), L"first");
    EXPECT_EQ(Str(Call(p.get(), L"Label", {Variant(4)})), L"#4");
}

TEST(Dispatch, ArgumentsToAParameterlessArrayPropertyIndexTheArray) {
    auto p = NewProbe();
    Variant second = Call(p.get(), L"Numbers", {Variant(1)});
    EXPECT_EQ(second.vt(), VT_I4);
    EXPECT_EQ(I4(second), 20);
    for (auto bad : {Variant(3), Variant(-1)}) {
        Outcome o = TryCall(p.get(), L"Numbers", {bad});
        EXPECT_EQ(o.number, static_cast<HRESULT>(0x800A0009));
    }
    EXPECT_EQ(TryCall(p.get(), L"Numbers", {Variant(0), Variant(0)}).number, static_cast<HRESULT>(0x800A0009));
}

TEST(Dispatch, ErrorsCrossAsExceptionsWithErrorInfo) {
    auto p = NewProbe();
    Outcome o = TryCall(p.get(), L"Fail", {Variant(static_cast<int32_t>(qelErrBadParam))});
    ASSERT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, qelErrBadParam);
    EXPECT_EQ(o.source, L"Korvel10.Probe");
    EXPECT_EQ(o.description, L"Bad parameter (e. g. a string of wrong length)");
    Ptr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::Bstr src;
    info->GetSource(src.put());
    EXPECT_EQ(src.str(), L"Korvel10.Probe");
    auto sei = p.query<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(kProbeIid), S_OK);
}

TEST(Dispatch, NewEnumIsHiddenMemberMinusFour) {
    auto p = NewProbe();
    Outcome o = TryId(p.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    ASSERT_TRUE(o.ok());
    ASSERT_EQ(o.value.vt(), VT_UNKNOWN);
    Ptr<IEnumVARIANT> e;
    ASSERT_EQ(o.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, e.putVoid()), S_OK);
    VARIANT items[4];
    ULONG got = 0;
    EXPECT_EQ(e->Next(4, items, &got), S_FALSE);
    ASSERT_EQ(got, 3u);
    EXPECT_EQ(items[2].lVal, 3);
    for (ULONG i = 0; i < got; ++i) VariantClear(&items[i]);
    Ptr<IEnumVARIANT> clone;
    e->Reset();
    e->Skip(2);
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    Variant one;
    EXPECT_EQ(clone->Next(1, one.ptr(), nullptr), S_OK);
    EXPECT_EQ(I4(one), 3);
}

namespace {

// An event sink that counts calls and may veto through the by-reference Cancel.
class Sink : public IDispatch {
public:
    LONG refs = 1;
    int calls = 0;
    LONG lastX = 0;
    bool veto = false;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kProbeEvents)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id != 1 || dp->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
        ++calls;
        lastX = dp->rgvarg[1].lVal;
        if (veto) *dp->rgvarg[0].pboolVal = VARIANT_TRUE;
        return S_OK;
    }
};

}  // namespace

TEST(Dispatch, EventsReachEveryConnectedSinkSynchronously) {
    auto p = NewProbe();
    auto cpc = p.query<IConnectionPointContainer>();
    ASSERT_TRUE(cpc);
    Ptr<IConnectionPoint> cp;
    ASSERT_EQ(cpc->FindConnectionPoint(kProbeEvents, cp.put()), S_OK);
    EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, Ptr<IConnectionPoint>().put()), CONNECT_E_NOCONNECTION);
    Sink a, b;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
    ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
    EXPECT_EQ(Call(p.get(), L"Ping", {Variant(7)}).raw().boolVal, VARIANT_FALSE);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.lastX, 7);
    b.veto = true;
    EXPECT_EQ(Call(p.get(), L"Ping", {Variant(8)}).raw().boolVal, VARIANT_TRUE) << "Cancel carries back";
    ASSERT_EQ(cp->Unadvise(ca), S_OK);
    EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
    Call(p.get(), L"Ping", {Variant(9)});
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 3);
    cp->Unadvise(cb);
    cp.reset();
    cpc.reset();
    p.reset();
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 1) << "sinks are released";

    auto pci = NewProbe().query<IProvideClassInfo2>();
    ASSERT_TRUE(pci);
    GUID g;
    ASSERT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &g), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, kProbeEvents));
}
