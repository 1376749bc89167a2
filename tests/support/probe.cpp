#include "support/probe.h"
#include "com/call.h"
#include "com/enumvariant.h"
#include "com/safearray.h"
#include "com/values.h"
#include "frame/collection.h"
#include "frame/errors.h"

namespace k10::test {

const com::ClassInfo& Probe::Class() {
    using namespace com;
    static const ClassInfo ci{
        L"Probe", kProbeClsid, kProbeIid, kProbeEvents, 0,
        {
            {L"Value", DISPID_VALUE, Kind::Get, tI4, {}, [](Call& c) { c.ret(c.self<Probe>().value); }},
            {L"Value", DISPID_VALUE, Kind::Let, tVoid, {{L"RHS", tI4}}, [](Call& c) { c.self<Probe>().value = c.i4(0); }},
            {L"Echo", 1, Kind::Method, tVar, {{L"V", tVar}}, [](Call& c) { c.ret(c[0]); }},
            {L"Sum", 2, Kind::Method, tI4, {{L"A", tI4}, {L"B", tI4}, {L"C", tI4, pOptional, dInt(10)}},
             [](Call& c) { c.ret(c.i4(0) + c.i4(1) + c.i4(2)); }},
            {L"Opt", 3, Kind::Method, tBool, {{L"X", tVar, pOptional}}, [](Call& c) { c.ret(c.missing(0)); }},
            {L"Twice", 4, Kind::Method, tR8, {{L"X", tR8}}, [](Call& c) { c.ret(2 * c.r8(0)); }},
            {L"Inc", 5, Kind::Method, tVoid, {{L"N", tI4, pInOut}}, [](Call& c) { c.out(0) = Variant(c.i4(0) + 1); }},
            {L"Swap", 6, Kind::Method, tVoid, {{L"A", tVar, pInOut}, {L"B", tVar, pInOut}},
             [](Call& c) {
                 Variant t = c[0];
                 c.out(0) = c[1];
                 c.out(1) = t;
             }},
            {L"Peek", 7, Kind::Method, tVoid, {{L"N", tI4, pInOut}}, [](Call&) {}},
            {L"Count", 8, Kind::Method, tStr, {{L"Items", tVarArray, pParamArray}},
             [](Call& c) {
                 auto b = com::BoundsOf(com::ArrayOf(c[0].raw()));
                 if (!b) return c.ret(L"none");
                 c.ret(std::to_wstring(b->lb) + L".." + std::to_wstring(b->ub));
             }},
            {L"Other", 9, Kind::Get, tDisp, {}, [](Call& c) { c.ret(Variant(c.self<Probe>().other.get())); }},
            {L"Other", 9, Kind::Set, tVoid, {{L"RHS", tDisp}}, [](Call& c) { c.self<Probe>().other = com::Ptr<IDispatch>(c.obj(0)); }},
            {L"Items", 10, Kind::Get, tObj(L"Collection"), {},
             [](Call& c) {
                 auto coll = com::New<Collection>();
                 coll->Add(Variant(L"first"), L"a");
                 coll->Add(Variant(L"second"), L"b");
                 c.ret(Variant(coll->disp()));
             }},
            {L"Fail", 11, Kind::Method, tVoid, {{L"N", tI4}}, [](Call& c) { RaiseError(c.i4(0), L"Probe"); }},
            {L"Ping", 12, Kind::Method, tBool, {{L"X", tI4}},
             [](Call& c) {
                 VARIANT_BOOL cancel = VARIANT_FALSE;
                 VARIANT args[2];
                 args[0].vt = VT_I4;
                 args[0].lVal = c.i4(0);
                 args[1].vt = VT_BOOL | VT_BYREF;
                 args[1].pboolVal = &cancel;
                 c.self<Probe>().Fire(1, args);
                 c.ret(cancel != VARIANT_FALSE);
             }},
            {L"Label", 13, Kind::Get, tStr, {{L"Index", tI4}}, [](Call& c) { c.ret(L"#" + std::to_wstring(c.i4(0))); }},
            {L"Numbers", 14, Kind::Get, tVarArray, {},
             [](Call& c) {
                 com::SafeArray sa = com::NewVector(VT_I4, 0, 3);
                 for (LONG i = 0; i <= 2; ++i) {
                     LONG v = (i + 1) * 10;
                     SafeArrayPutElement(sa.get(), &i, &v);
                 }
                 c.ret(com::ToVariant(std::move(sa), VT_I4));
             }},
            {L"Lent", 15, Kind::Method, tStr, {{L"A", tVar, pReadInPlace}},
             [](Call& c) {
                 SAFEARRAY* sa = c[0].isArray() ? c[0].raw().parray : nullptr;
                 SAFEARRAYBOUND b{1, 0};
                 HRESULT hr = sa ? SafeArrayRedim(sa, &b) : S_OK;
                 c.ret(std::to_wstring(reinterpret_cast<uintptr_t>(sa)) + (hr == DISP_E_ARRAYISLOCKED ? L":locked" : L":open"));
             }},
            {L"NewEnum", DISPID_NEWENUM, Kind::Method, tUnk, {},
             [](Call& c) {
                 auto e = com::Ptr<IEnumVARIANT>::adopt(com::NewEnumerator({Variant(1), Variant(2), Variant(3)}));
                 c.ret(Variant(static_cast<IUnknown*>(e.get())));
             },
             nullptr, mHidden | mRestricted},
        },
        {{L"Pinged", 1, {{L"X", tI4}, {L"Cancel", tBool, pInOut}}}},
        L"test probe", nullptr};
    return ci;
}

Probe::Probe() : com::Object(Class()) {}

}  // namespace k10::test
