#include "msg/debugprintouts.h"
#include <algorithm>
#include "com/call.h"
#include "com/enumvariant.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "msg/debugprintout.h"
#include "msg/params_match.h"

namespace k10::msg {

using namespace k10::frame;

using com::Ptr;
using com::Variant;

namespace {
constexpr const wchar_t* kClass = L"DebugPrintOuts";
enum : DISPID { idAdd = 1, idClear = 2, idCount = 3, idEnabled = 4, idParent = 5, idRemove = 6 };
}  // namespace

const com::ClassInfo& DebugPrintOuts::Class() {
    using namespace com;
    static const ClassInfo ci{
        kClass, guids::kClsidDebugPrintOuts, guids::kIidDebugPrintOuts, GUID_NULL, 0,
        {
            {L"Add", idAdd, Kind::Method, tObj(L"DebugPrintOut"),
             {{L"NewOut", tDisp}, {L"CallString", tStr}, {L"CallType", tEnum(L"QelDPOCallType")}},
             [](Call& c) {
                 Ptr<DebugPrintOut> o = c.self<DebugPrintOuts>().Add(c.obj(0), c.str(1), c.i4(2));
                 c.ret(Variant(o->disp()));
             },
             L"Adds an output after a successful test call"},
            {L"Clear", idClear, Kind::Method, tVoid, {}, [](Call& c) { c.self<DebugPrintOuts>().DeleteAll(); },
             L"Deletes every output"},
            {L"Count", idCount, Kind::Get, tI4, {}, [](Call& c) { c.ret(c.self<DebugPrintOuts>().Count()); },
             L"Number of outputs"},
            {L"Enabled", idEnabled, Kind::Get, tBool, {}, [](Call& c) { c.ret(c.self<DebugPrintOuts>().Enabled()); },
             L"When False, DebugPrint sends nothing"},
            {L"Enabled", idEnabled, Kind::Let, tVoid, {{L"RHS", tBool}},
             [](Call& c) { c.self<DebugPrintOuts>().SetEnabled(c.b(0)); }},
            {L"Item", DISPID_VALUE, Kind::Get, tObj(L"DebugPrintOut"), {{L"Index", tVar}},
             [](Call& c) { c.ret(Variant(c.self<DebugPrintOuts>().FindOutput(c[0].raw()).disp())); },
             L"The output at a position or linked to an object"},
            {L"NewEnum", DISPID_NEWENUM, Kind::Method, tUnk, {},
             [](Call& c) {
                 Ptr<IEnumVARIANT> e = Ptr<IEnumVARIANT>::adopt(c.self<DebugPrintOuts>().NewEnum());
                 c.ret(Variant(static_cast<IUnknown*>(e.get())));
             },
             nullptr, mHidden | mRestricted},
            {L"Parent", idParent, Kind::Get, tObj(L"Library"), {}, [](Call& c) { c.ret(Variant(GetLibrary()->disp())); },
             L"The library object"},
            {L"Remove", idRemove, Kind::Method, tVoid, {{L"Index", tVar}},
             [](Call& c) { c.self<DebugPrintOuts>().FindOutput(c[0].raw()).Delete(); },
             L"Deletes the output at a position or linked to an object"},
        },
        {}, L"The library's debug outputs", nullptr};
    return ci;
}

DebugPrintOuts::DebugPrintOuts() : LibObject(Class()) { CountLibraryUse(false); }

DebugPrintOuts::~DebugPrintOuts() {
    DeleteAll();
    try {
        CountLibraryUse(true);
    } catch (...) {
    }
}

void DebugPrintOuts::BeforeCall(const com::Member&) {
    if (shutDown_) RaiseError(qelErrAwaitTerm, kClass);
}

Ptr<DebugPrintOut> DebugPrintOuts::Add(IDispatch* out, std::wstring_view call, int32_t type) {
    Ptr<DebugPrintOut> o = com::New<DebugPrintOut>();
    items_.Append(o);
    try {
        o->SetParent(this);
        o->SetLinkedObject(out);
        o->SetLinkedCall(call);
        o->SetLinkedCallType(type);
    } catch (const com::Error&) {
        RemoveByTag(o->ItemTag());
        o->Delete();
        RaiseError(qelErrUnexpected, kClass);
    }
    if (!o->Usable()) {
        o->Delete();
        RaiseError(qelErrBadCall, kClass);
    }
    return o;
}

DebugPrintOut& DebugPrintOuts::FindOutput(const VARIANT& index) {
    Variant v(index);  // reads through references
    auto linkedTo = [this](const VARIANT& obj) -> DebugPrintOut* {
        for (auto& o : items_.items()) {
            Variant linked(o->LinkedObject());
            if (o->LinkedObject() && SameObject(linked.raw(), obj)) return o.get();
        }
        return nullptr;
    };
    return *items_.LocateByObject(v.raw(), linkedTo, Class());
}

void DebugPrintOuts::RemoveByTag(const std::wstring& tag) {
    if (!items_.RemoveByTag(tag)) RaiseRuntime(5);
}

void DebugPrintOuts::DeleteAll() {
    for (auto& o : Outputs()) o->Delete();
}

void DebugPrintOuts::ShutDown() {
    if (shutDown_) RaiseError(qelErrUnexpected, kClass);
    shutDown_ = true;
    DeleteAll();
    items_.TakeAll();
}

DebugPrintOuts& DebugPrintOutsOf(Library& lib) {
    return lib.shared<DebugPrintOuts>();
}

}  // namespace k10::msg
