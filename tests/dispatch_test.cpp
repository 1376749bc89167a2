// Argument binding, coercion, in/out, defaults, default members, enumeration and events
// through a real IDispatch::Invoke.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>
#include <optional>
#include <stdexcept>
#include "com/adapt.h"
#include "com/call.h"
#include "com/object.h"
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/probe.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The Ptr must take its own reference here, because the temporary that New returns is gone at the
// end of the statement and would otherwise take the object with it.
Ptr<IDispatch> NewProbe() { return Ptr<IDispatch>(com::New<Probe>()->disp()); }

// The result only borrows target, so the caller's variable must outlive the Invoke, and the
// returned VARIANT owns nothing that would have to be cleared. The test reads the written-back
// value from target itself.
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
    // Goes by id instead of by name, so the refusal comes from Invoke and not from the name
    // lookup.
    EXPECT_EQ(TryId(p.get(), 999, DISPATCH_METHOD, {}).hr, DISP_E_MEMBERNOTFOUND);
}

TEST(Dispatch, MethodAndPropertyGetTogetherAsScriptHostsSend) {
    auto p = NewProbe();
    Variant a(2), b(3);
    Outcome o = Try(p.get(), L"Sum", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {a.raw(), b.raw()});
    ASSERT_TRUE(o.ok());
    // The sum is 2 + 3 plus the default 10 for the third parameter, hence 15.
    EXPECT_EQ(I4(o.value), 15) << "omitted trailing argument takes its default";
}

TEST(Dispatch, OptionalArgumentsOmittedOrExplicitlyMissing) {
    auto p = NewProbe();
    // Opt answers True when its argument is missing. Leaving it out and passing the missing marker
    // must look the same to the member, while an Empty variant is a value that was supplied.
    EXPECT_EQ(Call(p.get(), L"Opt").raw().boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p.get(), L"Opt", {Variant::missing()}).raw().boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p.get(), L"Opt", {Variant()}).raw().boolVal, VARIANT_FALSE) << "Empty is not missing";
    // An explicitly missing trailing argument takes the default as well: 1 + 1 + 10 = 12.
    EXPECT_EQ(I4(Call(p.get(), L"Sum", {Variant(1), Variant(1), Variant::missing()})), 12);
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1)}).hr, DISP_E_BADPARAMCOUNT) << "a required argument left out";
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1), Variant(2), Variant(3), Variant(4)}).hr, DISP_E_BADPARAMCOUNT);
}

TEST(Dispatch, RequiredArgumentsLeftOutAreAWrongArgumentCount) {
    auto p = NewProbe();
    // Sum(A, B, [C]): none or too few given, by position or by name; a put without a value
    EXPECT_EQ(TryCall(p.get(), L"Sum").hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1)}).hr, DISP_E_BADPARAMCOUNT);
    Variant c(3);
    VARIANT named[1] = {c.raw()};
    // The named argument is identified by its parameter id, here 2 for C. The call therefore holds
    // one argument in all, and both A and B are left out even though the optional one is given.
    DISPID at[1] = {2};
    DISPPARAMS dp{named, at, 1, 1};
    Variant r;
    EXPECT_EQ(p->Invoke(IdOf(p.get(), L"Sum"), IID_NULL, 0, DISPATCH_METHOD, &dp, r.ptr(), nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
    // A put normally carries at least the new value, so with cArgs at 0 there is nothing to
    // assign.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(p->Invoke(IdOf(p.get(), L"Value"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
    // skipped in place ("Sum , 2"): the argument is there but not optional
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant::missing(), Variant(2)}).hr, DISP_E_PARAMNOTOPTIONAL);
}

TEST(Dispatch, CallingAnObjectWithoutADefaultMemberFails) {
    // List has no DISPID_VALUE member: l(2), l = 2 and reading l as a value all fail
    auto l = Create(L"List");
    Call(l.get(), L"AddItem", {Variant(L"a")});
    Call(l.get(), L"AddItem", {Variant(L"b")});
    // Script hosts differ in which flags they send for an expression like l(2), so the method and
    // get flags are tried singly and together, each with and without an argument.
    for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET), WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET)}) {
        EXPECT_EQ(TryId(l.get(), DISPID_VALUE, flags, {Variant(2).raw()}).hr, DISP_E_MEMBERNOTFOUND) << flags;
        Outcome bare = TryId(l.get(), DISPID_VALUE, flags, {});
        EXPECT_EQ(bare.hr, DISP_E_MEMBERNOTFOUND) << flags;
        // The failed call must leave the result Empty, so that a caller cannot mistake leftovers
        // for a value.
        EXPECT_EQ(bare.value.vt(), VT_EMPTY);
    }
    EXPECT_EQ(TryId(l.get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {Variant(2).raw()}).hr, DISP_E_MEMBERNOTFOUND);
}

TEST(Dispatch, NamedArguments) {
    auto p = NewProbe();
    DISPID ids[3];
    // The first name is the member and the rest are its parameters, so ids[0] is the id to invoke,
    // while ids[1] and ids[2] are the parameter positions of C and A. The differing case of "c"
    // shows that parameter names ignore case as well.
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Sum"), const_cast<LPOLESTR>(L"c"), const_cast<LPOLESTR>(L"A")};
    ASSERT_EQ(p->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    // In rgvarg the named arguments come first, in the order of the named id array, and the
    // positional ones follow in reverse order of declaration.
    VARIANT args[3];  // c:=100, a:=1, then b positional
    Variant c(100), a(1), b(2);
    args[0] = c.raw();
    args[1] = a.raw();
    args[2] = b.raw();
    // Id 2 is C and id 0 is A. The one positional argument always fills the first parameter, which
    // is A too, so the two collide.
    DISPID named[2] = {2, 0};
    DISPPARAMS dp{args, named, 3, 2};
    Variant r;
    // positional b must come first in the positional part: rgvarg[2] is the only positional one
    HRESULT hr = p->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &dp, r.ptr(), nullptr, nullptr);
    EXPECT_EQ(hr, DISP_E_PARAMNOTFOUND) << "a is given twice: positionally and by name";
    // Same values, but the second one is now bound to B. A = 2 by position, B = 1 and C = 100 by
    // name, which adds up to 103.
    DISPID named2[2] = {2, 1};
    DISPPARAMS dp2{args, named2, 3, 2};  // c:=100, b:=1, a=2 positional
    ASSERT_EQ(p->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &dp2, r.ptr(), nullptr, nullptr), S_OK);
    EXPECT_EQ(I4(r), 103);
}

TEST(Dispatch, CoercionFollowsTheUserLocaleAndReportsMismatchAndOverflow) {
    auto p = NewProbe();
    EXPECT_DOUBLE_EQ(R8(Call(p.get(), L"Twice", {Variant(L"1.5")})), 3.0);
    // An Automation True is -1, not 1, so twice the value is -2.
    EXPECT_DOUBLE_EQ(R8(Call(p.get(), L"Twice", {Variant(true)})), -2.0);
    Outcome bad = TryCall(p.get(), L"Twice", {Variant(L"abc")});
    EXPECT_EQ(bad.hr, DISP_E_TYPEMISMATCH);
    // argErr is the index of the offending argument in rgvarg, and with a single argument that can
    // only be 0.
    EXPECT_EQ(bad.argErr, 0u);
    // 3e10 is a valid number but lies beyond the 32-bit limit of 2147483647, so it is reported as
    // an overflow and not as a type mismatch.
    EXPECT_EQ(TryCall(p.get(), L"Sum", {Variant(1), Variant(3e10)}).hr, DISP_E_OVERFLOW);
    EXPECT_EQ(TryCall(p.get(), L"Twice", {Variant::null()}).hr, DISP_E_TYPEMISMATCH);
}

TEST(Dispatch, ByReferenceArgumentsAreReadAndWrittenBack) {
    auto p = NewProbe();
    // a typed caller variable (early-bound client)
    LONG n = 41;
    // The VARIANT points straight at n, so the new value has to be stored through plVal as a LONG.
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
    // Both sides go through Str, so the expectation holds however the locale writes 3.5.
    EXPECT_EQ(Str(x), Str(Variant(3.5)));
    EXPECT_EQ(Str(y), L"left");
}

// Typed variables of every kind an early-bound client passes by reference take the value
// written back exactly; the string and the object they held are released.
TEST(Dispatch, TypedByReferenceVariablesTakeTheValueWrittenBack) {
    auto p = NewProbe();
    // Every by-reference pointer shares one union slot, so byref can carry a variable of any type
    // as long as vt names what it points to. The caller must pass pointers that match vt, since
    // void* hides a mix-up from the compiler.
    auto swap = [&](VARTYPE vt, void* a, void* b) {
        VARIANT ra, rb;
        ra.vt = rb.vt = VT_BYREF | vt;
        ra.byref = a;
        rb.byref = b;
        return Try(p.get(), L"Swap", DISPATCH_METHOD, {ra, rb}).hr;
    };
    BYTE b1 = 7, b2 = 200;
    ASSERT_EQ(swap(VT_UI1, &b1, &b2), S_OK);
    EXPECT_EQ(b1, 200);
    EXPECT_EQ(b2, 7);
    float f1 = 1.5f, f2 = -2.25f;
    ASSERT_EQ(swap(VT_R4, &f1, &f2), S_OK);
    EXPECT_EQ(f1, -2.25f);
    EXPECT_EQ(f2, 1.5f);
    CY c1, c2;
    // CY is a 64-bit integer, and comparing int64 directly shows that no digit is lost on the way
    // through the call.
    c1.int64 = 123456789012345;
    c2.int64 = -7;
    ASSERT_EQ(swap(VT_CY, &c1, &c2), S_OK);
    EXPECT_EQ(c1.int64, -7);
    EXPECT_EQ(c2.int64, 123456789012345);
    // The whole part of a DATE counts days and the fraction is the time of day, so 45000.75 is
    // 18:00 on its day. The negative value covers dates before the zero day.
    DATE d1 = 45000.75, d2 = -1.5;
    ASSERT_EQ(swap(VT_DATE, &d1, &d2), S_OK);
    EXPECT_EQ(d1, -1.5);
    EXPECT_EQ(d2, 45000.75);
    // DISP_E_PARAMNOTFOUND in a VT_ERROR is also how a missing argument is marked. Here it sits in
    // a caller's variable and must travel like any other error value.
    SCODE e1 = DISP_E_PARAMNOTFOUND, e2 = E_FAIL;
    ASSERT_EQ(swap(VT_ERROR, &e1, &e2), S_OK);
    EXPECT_EQ(e1, E_FAIL);
    EXPECT_EQ(e2, DISP_E_PARAMNOTFOUND);
    // The second string has a null character inside, so its length is given as 5. The checks below
    // build their strings from SysStringLen, because reading up to the first null would yield just
    // "r".
    BSTR s1 = SysAllocString(L"left"), s2 = SysAllocStringLen(L"r\0ght", 5);
    ASSERT_EQ(swap(VT_BSTR, &s1, &s2), S_OK);
    EXPECT_EQ(std::wstring(s1, SysStringLen(s1)), std::wstring(L"r\0ght", 5));
    EXPECT_EQ(std::wstring(s2, SysStringLen(s2)), L"left");
    // The write-back has replaced the pointers in s1 and s2, so the test frees what the variables
    // hold now and not what it allocated.
    SysFreeString(s1);
    SysFreeString(s2);
    Ptr<IDispatch> o1 = Create(L"Collection"), o2 = Create(L"Collection");
    IDispatch *x1 = o1.get(), *x2 = o2.get();
    // A by-reference object variable owns a reference, which the write-back releases when it
    // replaces the pointer. Without these AddRef calls it would give up the references that belong
    // to o1 and o2.
    x1->AddRef();
    x2->AddRef();
    ASSERT_EQ(swap(VT_DISPATCH, &x1, &x2), S_OK);
    EXPECT_EQ(x1, o2.get());
    EXPECT_EQ(x2, o1.get());
    // Each variable holds one reference: released, the object is left with the test's own.
    EXPECT_EQ(x1->Release(), 1u);
    EXPECT_EQ(x2->Release(), 1u);
}

TEST(Dispatch, ArraysReadInPlaceAreNeitherCopiedNorChangeable) {
    auto p = NewProbe();
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, 3);
    Variant v = Variant::array(sa, VT_BSTR);
    // Lent answers with the address of the array it sees and its lock state. The same address as
    // sa proves that no copy was made, and "locked" that the array was held in place during the
    // call.
    std::wstring expect = std::to_wstring(reinterpret_cast<uintptr_t>(sa)) + L":locked";
    EXPECT_EQ(Str(Try(p.get(), L"Lent", DISPATCH_METHOD, {ByRef(v.ptr())}).value), expect) << "by reference";
    EXPECT_EQ(Str(Try(p.get(), L"Lent", DISPATCH_METHOD, {v.raw()}).value), expect) << "by value";
    // The lock must last no longer than the call, otherwise the caller could no longer resize or
    // destroy its own array.
    EXPECT_EQ(sa->cLocks, 0u);
    EXPECT_EQ(sa->rgsabound[0].cElements, 3u);
    EXPECT_EQ(Str(Call(p.get(), L"Lent", {Variant(5)})), L"0:open") << "a non-array arrives as a copy";
}

TEST(Dispatch, ParameterArrays) {
    auto p = NewProbe();
    EXPECT_EQ(Str(Call(p.get(), L"Count")), L"none");
    // The answer gives the bounds of the array the member receives. Three arguments arrive as
    // 0..2, so the trailing Empty counts as an element and is not dropped.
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
    // A regular put passes the new value as a named argument with id DISPID_PROPERTYPUT. Here
    // cNamedArgs is 0 and the value is purely positional.
    DISPPARAMS dp{&raw, nullptr, 1, 0};
    ASSERT_EQ(p->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(I4(Call(p.get(), L"Value")), 5);
}

TEST(Dispatch, PutRefOfObjectsAndNothing) {
    auto p = NewProbe();
    auto q = NewProbe();
    Put(p.get(), L"Other", Variant(q.get()));
    EXPECT_EQ(Obj(Call(p.get(), L"Other")).get(), q.get());
    // The cast selects the object constructor, which gives a null object reference, the Nothing of
    // script languages. It is an object value and differs from Empty.
    Variant nothing(static_cast<IDispatch*>(nullptr));
    Put(p.get(), L"Other", nothing);
    EXPECT_FALSE(Obj(Call(p.get(), L"Other")));
    // A number is no object, so the reference assignment must be refused with a type mismatch.
    EXPECT_EQ(Try(p.get(), L"Other", DISPATCH_PROPERTYPUTREF, {Variant(3).raw()}).hr, DISP_E_TYPEMISMATCH);
}

TEST(Dispatch, ArgumentsToAParameterlessObjectPropertyReachItsDefaultMember) {
    auto p = NewProbe();
    // Items itself takes no parameters, so the argument is passed on to the default member of the
    // object it returns. That member accepts a position as well as a key.
    EXPECT_EQ(Str(Call(p.get(), L"Items", {Variant(2)})), L"second");
    EXPECT_EQ(Str(Call(p.get(), L"Items", {Variant(L"A")})), L"first");
    EXPECT_EQ(Str(Call(p.get(), L"Label", {Variant(4)})), L"#4");
}

TEST(Dispatch, ArgumentsToAParameterlessArrayPropertyIndexTheArray) {
    auto p = NewProbe();
    // The array counts from 0, so index 1 picks the second element, 20.
    Variant second = Call(p.get(), L"Numbers", {Variant(1)});
    EXPECT_EQ(second.vt(), VT_I4);
    EXPECT_EQ(I4(second), 20);
    // One index lies above the upper bound and one below the lower bound, and both give the same
    // error number.
    for (auto bad : {Variant(3), Variant(-1)}) {
        Outcome o = TryCall(p.get(), L"Numbers", {bad});
        EXPECT_EQ(o.number, static_cast<HRESULT>(0x800A0009));
    }
    // Two subscripts for an array of one dimension are answered with the same number as an index
    // out of range.
    EXPECT_EQ(TryCall(p.get(), L"Numbers", {Variant(0), Variant(0)}).number, static_cast<HRESULT>(0x800A0009));
}

TEST(Dispatch, ErrorsCrossAsExceptionsWithErrorInfo) {
    auto p = NewProbe();
    // Fail raises the error whose number it is given, so the test can follow one code through to
    // the caller.
    Outcome o = TryCall(p.get(), L"Fail", {Variant(static_cast<int32_t>(qelErrBadParam))});
    // Invoke itself returns the general DISP_E_EXCEPTION, and the real code, source and
    // description travel in the exception details that Outcome exposes.
    ASSERT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, qelErrBadParam);
    EXPECT_EQ(o.source, L"Korvel10.Probe");
    EXPECT_EQ(o.description, L"Bad parameter (e. g. a string of wrong length)");
    Ptr<IErrorInfo> info;
    // The same error is also left as the thread's error object. GetErrorInfo hands it over and
    // clears it, so it can be fetched once and has to be read before other COM calls replace it.
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::Bstr src;
    info->GetSource(src.put());
    EXPECT_EQ(src.str(), L"Korvel10.Probe");
    auto sei = p.query<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    // Clients that use the error object first ask whether the interface they called supports it,
    // so the answer must be S_OK for the probe's own interface.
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
    // Four items are asked for and three exist, so Next returns S_FALSE and reports 3. Only the
    // first got entries of items are filled in, which is why the clean-up loop stops there.
    EXPECT_EQ(e->Next(4, items, &got), S_FALSE);
    ASSERT_EQ(got, 3u);
    EXPECT_EQ(items[2].lVal, 3);
    for (ULONG i = 0; i < got; ++i) VariantClear(&items[i]);
    Ptr<IEnumVARIANT> clone;
    // The first Next has run to the end, so Reset is needed before Skip. Skipping 2 of the 3 items
    // leaves the third as the next one, and a clone that copies the position must start with it.
    e->Reset();
    e->Skip(2);
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    Variant one;
    // The count pointer may be null because just one item is requested.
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
        // The sink also answers to the event interface id, since an event source may ask for that
        // interface instead of plain IDispatch. All three ids lead to the same pointer.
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
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Events are fired by id, so the sink needs no name lookup.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id != 1 || dp->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
        ++calls;
        // Arguments arrive in reverse order, so the first one, X, is in rgvarg[1], and the last
        // one, Cancel, in rgvarg[0].
        lastX = dp->rgvarg[1].lVal;
        // Cancel is written through the pointer into the source's own variable. It is left
        // untouched without a veto, so a sink that does not object cannot undo the veto of
        // another.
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
    // The connection point leads back to its container and names its interface; a sink that is
    // no dispatch interface is refused.
    Ptr<IConnectionPointContainer> back;
    ASSERT_EQ(cp->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(back.get(), cpc.get());
    IID iid{};
    ASSERT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kProbeEvents));
    EXPECT_TRUE(cp.query<IUnknown>());
    EXPECT_FALSE(cp.query<IDispatch>());
    // Starts at a value other than 0, so the check below shows that a failed Advise clears the
    // cookie.
    DWORD refused = 1;
    // The connection point passes itself as the sink. It is a valid COM object but has no
    // IDispatch, as the check above has just shown.
    EXPECT_EQ(cp->Advise(cp.get(), &refused), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(refused, 0u);
    Sink a, b;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
    ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
    // Ping fires the event with its argument as X and returns the final state of Cancel, which is
    // False as long as no sink vetoes.
    EXPECT_EQ(Call(p.get(), L"Ping", {Variant(7)}).raw().boolVal, VARIANT_FALSE);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.lastX, 7);
    b.veto = true;
    EXPECT_EQ(Call(p.get(), L"Ping", {Variant(8)}).raw().boolVal, VARIANT_TRUE) << "Cancel carries back";
    ASSERT_EQ(cp->Unadvise(ca), S_OK);
    // A cookie is good for one Unadvise, and the second attempt must not touch the remaining
    // connection.
    EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
    Call(p.get(), L"Ping", {Variant(9)});
    // The first sink saw 7 and 8 before it was disconnected, while the second one saw 7, 8 and 9.
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 3);
    // The sinks are declared after the pointers and so are destroyed before them. Disconnecting
    // and releasing here lets the counts be checked while the sinks still exist, and keeps the
    // source from calling Release on a sink that is gone.
    cp->Unadvise(cb);
    cp.reset();
    cpc.reset();
    p.reset();
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 1) << "sinks are released";

    // A host that wants to connect events can ask the object which source interface is its
    // default, and the answer must be the one the connection point serves.
    auto pci = NewProbe().query<IProvideClassInfo2>();
    ASSERT_TRUE(pci);
    GUID g;
    ASSERT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &g), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, kProbeEvents));
}

TEST(Dispatch, ConnectionPointsAndConnectionsAreEnumerated) {
    auto p = NewProbe();
    auto cpc = p.query<IConnectionPointContainer>();
    ASSERT_TRUE(cpc);
    Ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(cpc->EnumConnectionPoints(points.put()), S_OK);
    ASSERT_TRUE(points);
    IConnectionPoint* got[2] = {};
    ULONG n = 0;
    EXPECT_EQ(points->Next(2, got, &n), S_FALSE);
    ASSERT_EQ(n, 1u);
    // Next hands over a reference with the pointer, so adopt takes it as it is. Wrapping the
    // pointer the usual way would add a second reference that is not released.
    Ptr<IConnectionPoint> cp = Ptr<IConnectionPoint>::adopt(got[0]);
    IID iid{};
    ASSERT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kProbeEvents)) << "the one point is the class's event interface";
    EXPECT_EQ(points->Next(1, got, nullptr), S_FALSE) << "at the end";
    EXPECT_EQ(points->Next(2, got, nullptr), E_POINTER) << "more than one needs the count";
    Ptr<IEnumConnectionPoints> clone;
    // The clone is made at the start, then the original alone is moved past the end. The clone
    // still has to deliver the first point.
    ASSERT_EQ(points->Reset(), S_OK);
    ASSERT_EQ(points->Clone(clone.put()), S_OK);
    EXPECT_EQ(points->Skip(2), S_FALSE);
    Ptr<IConnectionPoint> again;
    ASSERT_EQ(clone->Next(1, again.put(), nullptr), S_OK) << "a clone keeps its own position";
    EXPECT_EQ(again.get(), cp.get());

    Ptr<IEnumConnections> none;
    ASSERT_EQ(cp->EnumConnections(none.put()), S_OK);
    CONNECTDATA cd[3] = {};
    // With no sink connected the enumerator itself is still created, and its first Next reports 0
    // entries, overwriting the 1 left in n from above.
    EXPECT_EQ(none->Next(3, cd, &n), S_FALSE);
    EXPECT_EQ(n, 0u);

    Sink a, b;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
    ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
    Ptr<IEnumConnections> conns;
    ASSERT_EQ(cp->EnumConnections(conns.put()), S_OK);
    ASSERT_EQ(cp->Unadvise(ca), S_OK);  // the enumerator holds what was connected when it was made
    ASSERT_EQ(conns->Next(3, cd, &n), S_FALSE);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(cd[0].dwCookie, ca);
    EXPECT_EQ(cd[1].dwCookie, cb);
    EXPECT_EQ(cd[0].pUnk, static_cast<IUnknown*>(&a));
    EXPECT_EQ(cd[1].pUnk, static_cast<IUnknown*>(&b));
    // One reference is the test's own, one the enumerator's and one that of cd[0]. The
    // connection's reference is no longer there because of the Unadvise.
    EXPECT_EQ(a.refs, 3) << "the snapshot and the handed-out entry each hold the sink";
    // The caller owns each entry it receives, so these references are released apart from the ones
    // the enumerator drops when it is reset.
    for (ULONG i = 0; i < n; ++i) cd[i].pUnk->Release();
    conns.reset();
    EXPECT_EQ(a.refs, 1);
    // The test's own reference and that of the live connection remain.
    EXPECT_EQ(b.refs, 2) << "still connected";
    cp->Unadvise(cb);
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(cp->EnumConnections(nullptr), E_POINTER);
    EXPECT_EQ(cpc->EnumConnectionPoints(nullptr), E_POINTER);
}

namespace {

// A class whose members are all adapted from C++ signatures: one per trait.
enum class Shade : int32_t { Light = 1, Dark = 2 };

}  // namespace

// The specialization has to stand outside the unnamed namespace, in one that encloses k10::com,
// and before the first use of Shade in an adapted signature. The name given here is what the
// declared type of such a parameter refers to.
template <>
inline constexpr const wchar_t* k10::com::kEnumName<Shade> = L"QelShade";

namespace {

inline constexpr GUID kTypedClsid = {0x5b0e7a31, 0x2c44, 0x4f1d, {0x8e, 0x60, 0x11, 0x4a, 0x3b, 0x0c, 0x9d, 0x21}};
inline constexpr GUID kTypedIid = {0x5b0e7a31, 0x2c44, 0x4f1d, {0x8e, 0x60, 0x11, 0x4a, 0x3b, 0x0c, 0x9d, 0x22}};

// Each method changes its argument a little or hands it back, so a result shows whether both the
// reading and the returning side of a type work. Class() binds the C++ signatures to names and
// ids.
class Typed : public com::Object {
public:
    // Parameters and results of type Typed* and Ptr<Typed> are expected to be declared as objects
    // with this name.
    static constexpr const wchar_t* kTypeName = L"Typed";
    static const com::ClassInfo& Class();
    Typed() : com::Object(Class()) {}

    int16_t I2(int16_t v) const { return static_cast<int16_t>(v + 1); }
    // Not const, unlike its neighbours, so the adapter is used with both kinds of member function.
    int32_t I4(int32_t v) { return v + 1; }
    uint8_t Byte(uint8_t v) const { return static_cast<uint8_t>(v + 1); }
    float R4(float v) const { return v * 2; }
    double R8(double v) const { return v * 2; }
    bool Not(bool v) const { return !v; }
    std::wstring_view View(std::wstring_view s) const { return s; }
    std::wstring Text(std::wstring s) const { return s + L"!"; }
    int32_t Length(const std::wstring& s) const { return static_cast<int32_t>(s.size()); }
    // Takes the VARIANT as it comes, so the answer shows that no conversion was applied: a Short
    // reports VT_I2.
    int32_t TypeOf(const VARIANT& v) const { return v.vt; }
    com::Variant Same(com::Variant v) const { return v; }
    IDispatch* Disp(IDispatch* d) const { return d; }
    IUnknown* Unk(IUnknown* u) const { return u; }
    Typed* Mine(Typed* t) const { return t; }
    Ptr<Typed> MinePtr(Ptr<Typed> t) const { return t; }
    Shade Darker(Shade s) const { return s == Shade::Light ? Shade::Dark : Shade::Light; }
    // The -1 makes an omitted argument distinguishable from the values the tests pass.
    int32_t Maybe(std::optional<int32_t> n) const { return n ? *n : -1; }
    void Touch() { ++touches_; }
    int32_t Touches() const { return touches_; }
    // Masking with 1 keeps every index inside the two cells: 1 and 3 both reach the second one.
    std::wstring Cell(int32_t i) const { return cells_[i & 1]; }
    void SetCell(int32_t i, std::wstring_view s) { cells_[i & 1] = s; }
    Ptr<Typed> Peer() const { return peer_; }
    // A null pointer stands for Nothing and clears the peer. Otherwise the Ptr holds a reference
    // for as long as the peer is set.
    void SetPeer(Typed* t) { peer_ = Ptr<Typed>(t); }

private:
    int32_t touches_ = 0;
    std::wstring cells_[2];
    Ptr<Typed> peer_;
};

// A free function that reaches the object it is called on through the call.
std::wstring Who(com::Call& c, std::wstring_view s) { return std::wstring(c.object().classInfo().name) + L":" + std::wstring(s); }
// A free function without a leading Call&, so both of its parameters are seen by the caller.
int32_t Plain(int32_t a, int32_t b) { return a * b; }

// The table is a local static, built on the first call and shared by all instances. Parameter
// types are not written here but come from the signatures, so the entries only supply names, flags
// and defaults. Cell and Peer each appear twice under one id, once for reading and once for
// writing, and the kind tells the two apart.
const com::ClassInfo& Typed::Class() {
    using namespace com;
    static const ClassInfo ci{L"Typed", kTypedClsid, kTypedIid, GUID_NULL, 0,
        {
            Method<&Typed::I2>(L"I2", 1, {{L"V"}}),
            Method<&Typed::I4>(L"I4", 2, {{L"V"}}),
            Method<&Typed::Byte>(L"Byte", 3, {{L"V"}}),
            Method<&Typed::R4>(L"R4", 4, {{L"V"}}),
            Method<&Typed::R8>(L"R8", 5, {{L"V"}}),
            Method<&Typed::Not>(L"Not", 6, {{L"V"}}),
            Method<&Typed::View>(L"View", 7, {{L"V"}}),
            Method<&Typed::Text>(L"Text", 8, {{L"V"}}),
            Method<&Typed::Length>(L"Length", 9, {{L"V"}}),
            Method<&Typed::TypeOf>(L"TypeOf", 10, {{L"V"}}),
            Method<&Typed::Same>(L"Same", 11, {{L"V"}}),
            Method<&Typed::Disp>(L"Disp", 12, {{L"V"}}),
            Method<&Typed::Unk>(L"Unk", 13, {{L"V"}}),
            Method<&Typed::Mine>(L"Mine", 14, {{L"V"}}),
            Method<&Typed::MinePtr>(L"MinePtr", 15, {{L"V"}}),
            Method<&Typed::Darker>(L"Darker", 16, {{L"V"}}),
            Method<&Typed::Maybe>(L"Maybe", 17, {{L"V"}}),
            Method<&Typed::Touch>(L"Touch", 18, L"help text", mHidden),
            Get<&Typed::Touches>(L"Touches", 19),
            Get<&Typed::Cell>(L"Cell", 20, {{L"Index"}}),
            Let<&Typed::SetCell>(L"Cell", 20, {{L"Index"}}),
            Get<&Typed::Peer>(L"Peer", 21),
            Set<&Typed::SetPeer>(L"Peer", 21),
            Method<&Who>(L"Who", 22, {{L"V"}}),
            Method<&Plain>(L"Plain", 23, {{L"A"}, {L"B", pOptional, dInt(3)}}),
        },
        {}, L"adapted members", nullptr};
    return ci;
}

Ptr<IDispatch> NewTyped() { return Ptr<IDispatch>(com::New<Typed>()->disp()); }

bool SameType(const com::Type& a, const com::Type& b) {
    // Type names are compared by their text, since equal literals need not share an address. Two
    // types without a name match, but a named one never matches an unnamed one.
    return a.vt == b.vt && ((!a.ref && !b.ref) || (a.ref && b.ref && std::wstring_view(a.ref) == b.ref));
}

}  // namespace

TEST(Adapt, DeclaredTypesFollowTheSignature) {
    using namespace com;
    struct Row {
        const wchar_t* name;
        Kind kind;
        Type result;
        std::vector<Param> params;  // name, type, flags, default kind
    };
    // The Let and Set rows list a final RHS parameter that the class table does not name, because
    // the adapter adds it for the new value. The optional flag on Maybe comes from std::optional
    // in the signature, not from the table.
    const Row rows[] = {
        {L"I2", Kind::Method, tI2, {{L"V", tI2}}},
        {L"I4", Kind::Method, tI4, {{L"V", tI4}}},
        {L"Byte", Kind::Method, tByte, {{L"V", tByte}}},
        {L"R4", Kind::Method, tR4, {{L"V", tR4}}},
        {L"R8", Kind::Method, tR8, {{L"V", tR8}}},
        {L"Not", Kind::Method, tBool, {{L"V", tBool}}},
        {L"View", Kind::Method, tStr, {{L"V", tStr}}},
        {L"Text", Kind::Method, tStr, {{L"V", tStr}}},
        {L"Length", Kind::Method, tI4, {{L"V", tStr}}},
        {L"TypeOf", Kind::Method, tI4, {{L"V", tVar}}},
        {L"Same", Kind::Method, tVar, {{L"V", tVar}}},
        {L"Disp", Kind::Method, tDisp, {{L"V", tDisp}}},
        {L"Unk", Kind::Method, tUnk, {{L"V", tUnk}}},
        {L"Mine", Kind::Method, tObj(L"Typed"), {{L"V", tObj(L"Typed")}}},
        {L"MinePtr", Kind::Method, tObj(L"Typed"), {{L"V", tObj(L"Typed")}}},
        {L"Darker", Kind::Method, tEnum(L"QelShade"), {{L"V", tEnum(L"QelShade")}}},
        {L"Maybe", Kind::Method, tI4, {{L"V", tI4, pOptional}}},
        {L"Touch", Kind::Method, tVoid, {}},
        {L"Touches", Kind::Get, tI4, {}},
        {L"Cell", Kind::Get, tStr, {{L"Index", tI4}}},
        {L"Cell", Kind::Let, tVoid, {{L"Index", tI4}, {L"RHS", tStr}}},
        {L"Peer", Kind::Get, tObj(L"Typed"), {}},
        {L"Peer", Kind::Set, tVoid, {{L"RHS", tObj(L"Typed")}}},
        {L"Who", Kind::Method, tStr, {{L"V", tStr}}},
        {L"Plain", Kind::Method, tI4, {{L"A", tI4}, {L"B", tI4, pOptional, dInt(3)}}},
    };
    const ClassInfo& ci = Typed::Class();
    for (const Row& r : rows) {
        // The lookup goes from name to id and then by id and kind, since the name Cell alone does
        // not tell its Get from its Let. Each row's name must exist in the class table, because
        // the result of findName is used unchecked.
        const Member* m = ci.find(ci.findName(r.name)->id, r.kind);
        ASSERT_NE(m, nullptr) << r.name;
        SCOPED_TRACE(std::wstring(r.name));
        EXPECT_TRUE(SameType(m->result, r.result));
        // This has to stop the test on a mismatch, as the loop below indexes both lists by the
        // same k.
        ASSERT_EQ(m->params.size(), r.params.size());
        for (size_t k = 0; k < r.params.size(); ++k) {
            EXPECT_EQ(std::wstring_view(m->params[k].name), r.params[k].name);
            EXPECT_TRUE(SameType(m->params[k].type, r.params[k].type)) << k;
            EXPECT_EQ(m->params[k].flags, r.params[k].flags) << k;
            EXPECT_EQ(m->params[k].def.kind, r.params[k].def.kind) << k;
            EXPECT_EQ(m->params[k].def.i, r.params[k].def.i) << k;
        }
    }
    const Member* touch = ci.find(18, Kind::Method);
    EXPECT_EQ(std::wstring_view(touch->help), L"help text");
    EXPECT_EQ(touch->flags, mHidden);
}

TEST(Adapt, ArgumentsAreReadAndResultsReturnedThroughTheTraits) {
    struct Row {
        const wchar_t* name;
        std::vector<Variant> args;
        Variant expect;
    };
    // Many arguments deliberately have another type than the parameter. For I2 the string "7"
    // becomes the Short 7 and the result is the Short 8; for Plain a lone 4 is multiplied by the
    // default 3 and gives 12.
    const Row rows[] = {
        {L"I2", {Variant(L"7")}, Variant(int16_t{8})},
        {L"I4", {Variant(41.0)}, Variant(42)},
        {L"Byte", {Variant(200)}, Variant(uint8_t{201})},
        {L"R4", {Variant(1.25)}, Variant(2.5f)},
        {L"R8", {Variant(L"1.5")}, Variant(3.0)},
        {L"Not", {Variant(0)}, Variant(true)},
        {L"View", {Variant(12)}, Variant(L"12")},
        {L"Text", {Variant(L"ab")}, Variant(L"ab!")},
        {L"Length", {Variant(L"abc")}, Variant(3)},
        {L"TypeOf", {Variant(int16_t{1})}, Variant(int32_t{VT_I2})},
        {L"Same", {Variant(2.5)}, Variant(2.5)},
        {L"Darker", {Variant(1)}, Variant(2)},
        {L"Maybe", {}, Variant(-1)},
        {L"Maybe", {Variant::missing()}, Variant(-1)},
        {L"Maybe", {Variant(L"5")}, Variant(5)},
        {L"Who", {Variant(L"x")}, Variant(L"Typed:x")},
        {L"Plain", {Variant(4)}, Variant(12)},
        {L"Plain", {Variant(4), Variant(5)}, Variant(20)},
    };
    auto t = NewTyped();
    for (const Row& r : rows) {
        Outcome o = Try(t.get(), r.name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, [&] {
            std::vector<VARIANT> raw;
            // The raw VARIANTs are plain copies that still belong to r.args, so they are not
            // cleared here and stay valid for the call.
            for (const Variant& a : r.args) raw.push_back(a.raw());
            return raw;
        }());
        SCOPED_TRACE(std::wstring(r.name));
        ASSERT_TRUE(o.ok()) << std::hex << o.hr;
        // The type is checked on its own, because VarCmp compares by value and would accept a Long
        // where a Short is expected.
        EXPECT_EQ(o.value.vt(), r.expect.vt());
        EXPECT_EQ(VarCmp(const_cast<VARIANT*>(o.value.ptr()), const_cast<VARIANT*>(r.expect.ptr()), 0, 0), VARCMP_EQ);
    }
    EXPECT_EQ(TryCall(t.get(), L"I2", {Variant(L"abc")}).hr, DISP_E_TYPEMISMATCH) << "dispatch coerces first";
    Call(t.get(), L"Touch");
    Call(t.get(), L"Touch");
    EXPECT_EQ(I4(Call(t.get(), L"Touches")), 2);
    Put(t.get(), L"Cell", Variant(L"odd"), {Variant(1)});
    // Written at index 1 and read at index 3, which are the same cell because 3 & 1 is 1.
    EXPECT_EQ(Str(Call(t.get(), L"Cell", {Variant(3)})), L"odd");
}

TEST(Adapt, ObjectParametersAreOursOfTheClassNothingOrRuntimeError13) {
    auto t = NewTyped();
    auto other = NewTyped();
    auto probe = NewProbe();
    // A dispatch object that is not derived from com::Object, standing for one that comes from
    // elsewhere.
    Sink foreign;
    Variant nothing(static_cast<IDispatch*>(nullptr));
    for (const wchar_t* name : {L"Mine", L"MinePtr"}) {
        SCOPED_TRACE(std::wstring(name));
        EXPECT_EQ(Obj(Call(t.get(), name, {Variant(other.get())})).get(), other.get()) << "the same object back";
        Variant none = Call(t.get(), name, {nothing});
        EXPECT_EQ(none.vt(), VT_DISPATCH);
        EXPECT_EQ(none.raw().pdispVal, nullptr) << "Nothing in, Nothing out";
        // The first is one of our objects but of another class, the second is not ours at all.
        // Both pass as objects in dispatch and fail when the pointer is turned into a Typed, so
        // the error arrives as an exception with 13 (hex D) in its low word.
        for (IDispatch* wrong : {probe.get(), static_cast<IDispatch*>(&foreign)}) {
            Outcome o = TryCall(t.get(), name, {Variant(wrong)});
            EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(o.number, static_cast<HRESULT>(0x800A000D));
        }
        EXPECT_EQ(TryCall(t.get(), name, {Variant(3)}).hr, DISP_E_TYPEMISMATCH) << "not an object at all";
    }
    EXPECT_EQ(Obj(Call(t.get(), L"Disp", {Variant(probe.get())})).get(), probe.get());
    // The cast selects the IUnknown constructor, and the result must keep VT_UNKNOWN instead of
    // turning into a dispatch pointer.
    Variant unk = Call(t.get(), L"Unk", {Variant(static_cast<IUnknown*>(probe.get()))});
    ASSERT_EQ(unk.vt(), VT_UNKNOWN);
    EXPECT_EQ(unk.raw().punkVal, probe.get());

    Put(t.get(), L"Peer", Variant(other.get()));
    EXPECT_EQ(Obj(Call(t.get(), L"Peer")).get(), other.get());
    // The class check also covers the implied new value of a Set, and not just declared
    // parameters.
    Outcome o = Try(t.get(), L"Peer", DISPATCH_PROPERTYPUTREF, {Variant(probe.get()).raw()});
    EXPECT_EQ(o.number, static_cast<HRESULT>(0x800A000D));
    Put(t.get(), L"Peer", nothing);
    EXPECT_FALSE(Obj(Call(t.get(), L"Peer")));
    // The refused calls must not have kept a reference to the sink, which would point to the stack
    // after the test.
    EXPECT_EQ(foreign.refs, 1);

    EXPECT_EQ(com::As<Typed>(t.get()), static_cast<com::Object*>(com::OurObject(t.get())));
    EXPECT_EQ(com::As<Typed>(probe.get()), nullptr);
    // As answers null for an object that is not ours and for a null pointer, so callers can test
    // the result without checking the input first.
    EXPECT_EQ(com::As<Probe>(&foreign), nullptr);
    EXPECT_EQ(com::As<Probe>(nullptr), nullptr);
}

TEST(Adapt, TheTableMustNameEveryParameterOfTheSignature) {
    using namespace com;
    // Runs one table entry's construction and returns the text of the logic_error it throws. Any
    // other exception escapes and fails the test.
    auto message = [](auto build) -> std::string {
        try {
            build();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "no error";
    };
    // I4 has one parameter and the table names none. The member's name must appear in the message,
    // so that the faulty entry can be found in a long table.
    EXPECT_NE(message([] { Method<&Typed::I4>(L"TooFew", 1); }).find("TooFew"), std::string::npos);
    EXPECT_NE(message([] { Method<&Plain>(L"TooMany", 1, {{L"A"}, {L"B"}, {L"C"}}); }).find("TooMany"), std::string::npos);
    EXPECT_NE(message([] {
        // SetCell takes two parameters, but the last one is the new value, so only Index may be
        // named.
        Let<&Typed::SetCell>(L"ValueNamed", 1, {{L"Index"}, {L"RHS"}});
    }).find("ValueNamed"),
        std::string::npos)
        << "the new value is implied";
    EXPECT_NE(message([] {
        Method<&Who>(L"CallDeclared", 1, {{L"Call"}, {L"V"}});
    }).find("CallDeclared"),
        std::string::npos)
        << "a leading Call& is not a parameter";
    // The counterpart to the cases above: naming just V is right for Who, which shows that the
    // check does not refuse every entry.
    EXPECT_EQ(message([] { Method<&Who>(L"Right", 1, {{L"V"}}); }), "no error");
}
