#include "msg/debugprintouts.h"
#include <algorithm>
#include "com/adapt.h"
#include "com/enumvariant.h"
#include "com/values.h"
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
enum : DISPID { idAdd = 1, idClear = 2, idCount = 3, idEnabled = 4, idParent = 5, idRemove = 6 };
}  // namespace

const com::ClassInfo& DebugPrintOuts::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidDebugPrintOuts, guids::kIidDebugPrintOuts, GUID_NULL, 0,
        {
            Method<&DebugPrintOuts::Add>(L"Add", idAdd, {{L"NewOut"}, {L"CallString"}, {L"CallType"}},
                L"Adds an output that sends debug text to member CallString of NewOut, called as CallType, and returns it; "
                L"qelErrBadCall when a test call fails"),
            Method<&DebugPrintOuts::DeleteAll>(L"Clear", idClear, L"Deletes every output"),
            Get<&DebugPrintOuts::Count>(L"Count", idCount, L"Returns the number of outputs"),
            Property<&DebugPrintOuts::Enabled, &DebugPrintOuts::SetEnabled>(L"Enabled", idEnabled,
                L"When False, DebugPrint sends nothing; True at first"),
            Get<&DebugPrintOuts::Item>(L"Item", DISPID_VALUE, {{L"Index"}},
                L"Returns the output at a position (from 1) or the one linked to an object; runtime error 9 or "
                L"qelErrItemNotExistant when there is none"),
            Method<&DebugPrintOuts::NewEnum>(L"NewEnum", DISPID_NEWENUM, L"Returns an enumerator over the outputs, for For Each",
                mHidden | mRestricted),
            Get<&GetLibrary>(L"Parent", idParent, L"Returns the Library object"),
            Method<&DebugPrintOuts::Remove>(L"Remove", idRemove, {{L"Index"}},
                L"Deletes the output at a position or linked to an object; runtime error 9 or qelErrItemNotExistant when there "
                L"is none"),
        },
        {}, L"The library's debug outputs (Global.DebugPrintOuts): where DebugPrint sends its text", nullptr};
    return ci;
}

DebugPrintOuts::DebugPrintOuts() : LibObject(Class()) {}

DebugPrintOuts::~DebugPrintOuts() { DeleteAll(); }

Ptr<DebugPrintOut> DebugPrintOuts::Add(IDispatch* out, std::wstring_view call, DPOCallType type) {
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
        Raise(qelErrUnexpected);
    }
    if (!o->Usable()) {
        o->Delete();
        Raise(qelErrBadCall);
    }
    return o;
}

DebugPrintOut& DebugPrintOuts::FindOutput(const VARIANT& index) {
    const VARIANT& v = com::Deref(index);
    auto linkedTo = [this](const VARIANT& obj) -> DebugPrintOut* {
        for (auto& o : items_.items()) {
            Variant linked(o->LinkedObject());
            if (o->LinkedObject() && SameObject(linked.raw(), obj)) return o.get();
        }
        return nullptr;
    };
    return *items_.LocateByObject(v, linkedTo, Class());
}

void DebugPrintOuts::RemoveByTag(const std::wstring& tag) {
    if (!items_.RemoveByTag(tag)) RaiseRuntime(5);
}

void DebugPrintOuts::DeleteAll() { items_.DeleteEach(); }

void DebugPrintOuts::ShutDown() {
    if (isDeleted()) Raise(qelErrUnexpected);
    MarkDeleted();
    DeleteAll();
    items_.TakeAll();
}

DebugPrintOuts& DebugPrintOutsOf(Library& lib) { return lib.shared<DebugPrintOuts>(); }

}  // namespace k10::msg
