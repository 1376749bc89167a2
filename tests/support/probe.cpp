/*
 * Describes the Probe class to the COM layer in one static table and implements the members that
 * take more than a line. Simple entries bind a C++ method through Get, Let, Set or Method; entries
 * for by-reference arguments, arrays and enumerators work on the Call directly in a lambda. The
 * table also declares the event that Ping fires.
 */
#include "support/probe.h"
#include "com/adapt.h"
#include "com/call.h"
#include "com/enumvariant.h"
#include "com/safearray.h"
#include "com/values.h"
#include "frame/collection.h"
#include "frame/errors.h"

namespace k10::test {

using namespace k10::frame;

const com::ClassInfo& Probe::Class() {
    using namespace com;
    // Built on the first call and shared by all instances, since the constructor passes this same
    // object to its base.
    static const ClassInfo ci{L"Probe", kProbeClsid, kProbeIid, kProbeEvents, 0,
        {
            Get<&Probe::Value>(L"Value", DISPID_VALUE),
            Let<&Probe::SetValue>(L"Value", DISPID_VALUE),
            Method<&Probe::Echo>(L"Echo", 1, {{L"V"}}),
            Method<&Probe::Sum>(L"Sum", 2, {{L"A"}, {L"B"}, {L"C", pOptional, dInt(10)}}),
            Method<&Probe::Opt>(L"Opt", 3, {{L"X"}}),
            Method<&Probe::Twice>(L"Twice", 4, {{L"X"}}),
            {L"Inc", 5, Kind::Method, tVoid, {{L"N", tI4, pInOut}}, [](Call& c) { c.out(0) = Variant(c.i4(0) + 1); }},
            {L"Swap", 6, Kind::Method, tVoid, {{L"A", tVar, pInOut}, {L"B", tVar, pInOut}},
                [](Call& c) {
                    // Kept aside before the first argument is assigned, so that B receives A's old
                    // value: 1 and 2 come back as 2 and 1.
                    Variant t = c[0];
                    c.out(0) = c[1];
                    c.out(1) = t;
                }},
            {L"Peek", 7, Kind::Method, tVoid, {{L"N", tI4, pInOut}}, [](Call&) {}},
            {L"Count", 8, Kind::Method, tStr, {{L"Items", tVarArray, pParamArray}},
                [](Call& c) {
                    // Answers with the bounds of the array the arguments arrive in: bounds 0 and 2
                    // give "0..2", and an array without bounds gives "none".
                    auto b = com::BoundsOf(com::ArrayOf(c[0].raw()));
                    if (!b) return c.ret(L"none");
                    c.ret(std::to_wstring(b->lb) + L".." + std::to_wstring(b->ub));
                }},
            Get<&Probe::Other>(L"Other", 9),
            Set<&Probe::SetOther>(L"Other", 9),
            {L"Items", 10, Kind::Get, tObj(L"Collection"), {},
                [](Call& c) {
                    // Each read makes a new collection, so two reads give different objects with
                    // equal contents.
                    auto coll = com::New<Collection>();
                    coll->Add(Variant(L"first"), L"a");
                    coll->Add(Variant(L"second"), L"b");
                    c.ret(Variant(coll->disp()));
                }},
            Method<&Probe::Fail>(L"Fail", 11, {{L"N"}}),
            Method<&Probe::Ping>(L"Ping", 12, {{L"X"}}),
            Get<&Probe::Label>(L"Label", 13, {{L"Index"}}),
            {L"Numbers", 14, Kind::Get, tVarArray, {},
                [](Call& c) {
                    com::SafeArray sa = com::NewVector(VT_I4, 0, 3);
                    for (LONG i = 0; i <= 2; ++i) {
                        // Stores 10, 20 and 30 at indexes 0 to 2.
                        LONG v = (i + 1) * 10;
                        SafeArrayPutElement(sa.get(), &i, &v);
                    }
                    c.ret(com::ToVariant(std::move(sa), VT_I4));
                }},
            {L"Lent", 15, Kind::Method, tStr, {{L"A", tVar, pReadInPlace}},
                [](Call& c) {
                    // The address goes into the answer, so a caller can compare it with that of
                    // its own array and tell a lent one from a copy.
                    SAFEARRAY* sa = c[0].isArray() ? c[0].raw().parray : nullptr;
                    SAFEARRAYBOUND b{1, 0};
                    // Redimensioning serves as the test for a lock, which makes it fail with
                    // DISP_E_ARRAYISLOCKED. It isn't harmless: when it succeeds, the array is left
                    // with one element. Without an array the answer is "0:open".
                    HRESULT hr = sa ? SafeArrayRedim(sa, &b) : S_OK;
                    c.ret(
                        std::to_wstring(reinterpret_cast<uintptr_t>(sa)) + (hr == DISP_E_ARRAYISLOCKED ? L":locked" : L":open"));
                }},
            {L"NewEnum", DISPID_NEWENUM, Kind::Method, tUnk, {},
                [](Call& c) {
                    // DISPID_NEWENUM is the id under which For Each asks for an enumerator; this
                    // one yields 1, 2 and 3.
                    auto e = com::NewEnumerator({Variant(1), Variant(2), Variant(3)});
                    c.ret(Variant(static_cast<IUnknown*>(e.get())));
                },
                nullptr, mHidden | mRestricted},
        },
        {{L"Pinged", 1, {{L"X", tI4}, {L"Cancel", tBool, pInOut}}}}, L"test probe", nullptr};
    return ci;
}

Probe::Probe() : com::Object(Class()) {}

void Probe::Fail(int32_t n) { RaiseError(n, L"Probe"); }

bool Probe::Ping(int32_t x) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = x;
    args[1].vt = VT_BOOL | VT_BYREF;
    args[1].pboolVal = &cancel;
    // args follows the order declared for Pinged, X and then Cancel, not the reversed order of
    // DISPPARAMS. A sink answers by writing through the pointer to cancel, which is valid only
    // while this function runs.
    Fire(1, args);
    return cancel != VARIANT_FALSE;
}

}  // namespace k10::test
