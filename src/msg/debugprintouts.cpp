#include "msg/debugprintouts.h"
#include <algorithm>
#include "com/adapt.h"
#include "com/enumvariant.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "msg/debugprintout.h"
#include "msg/params_match.h"

namespace k10::msg {

using namespace k10::frame;

using com::Ptr;
using com::Variant;

const com::ClassInfo& DebugPrintOuts::Class() {
    using namespace com;
    return CollectionClass(guids::kClsidDebugPrintOuts, guids::kIidDebugPrintOuts,
        L"The library's debug outputs (Global.DebugPrintOuts): where DebugPrint sends its text",
        {.nouns = {L"output", L"outputs"},
            .item = L"Returns the output at a position (from 1) or the one linked to an object; runtime error 9 or "
                    L"qelErrItemNotExistant when there is none",
            .remove = L"Deletes the output at a position or linked to an object; runtime error 9 or qelErrItemNotExistant "
                      L"when there is none"},
        {
            Method<&DebugPrintOuts::Add>(L"Add", idAdd, {{L"NewOut"}, {L"CallString"}, {L"CallType"}},
                L"Adds an output that sends debug text to member CallString of NewOut, called as CallType, and returns "
                L"it; qelErrBadCall when a test call fails"),
            Property<&DebugPrintOuts::Enabled, &DebugPrintOuts::SetEnabled>(L"Enabled", idEnabled,
                L"When False, DebugPrint sends nothing; True at first"),
        });
}

DebugPrintOuts::DebugPrintOuts() = default;
DebugPrintOuts::~DebugPrintOuts() = default;

Ptr<DebugPrintOut> DebugPrintOuts::Add(IDispatch* out, std::wstring_view call, DPOCallType type) {
    Ptr<DebugPrintOut> o = com::New<DebugPrintOut>();
    // The output joins the list before it is linked and tried, so both failure paths below have to
    // take it out again.
    items_.Append(o);
    try {
        o->SetParent(this);
        o->SetLinkedObject(out);
        o->SetLinkedCall(call);
        o->SetLinkedCallType(type);
    } catch (const com::Error&) {
        // Delete can leave the collection only through parent_, which may not be set yet, so the
        // removal is done here first. If parent_ is set, Delete's own attempt fails and is ignored
        // there.
        RemoveByTag(o->ItemTag());
        o->Delete();
        Raise(qelErrUnexpected);
    }
    if (!o->Usable()) {
        // parent_ is set by now, so Delete alone takes the output off the list.
        o->Delete();
        Raise(qelErrBadCall);
    }
    return o;
}

Ptr<DebugPrintOut> DebugPrintOuts::Locate(const VARIANT& index) const {
    const VARIANT& v = com::Deref(index);
    auto linkedTo = [this](const VARIANT& obj) -> DebugPrintOut* {
        for (auto& o : items_.items()) {
            Variant linked(o->LinkedObject());
            // An output without a linked object is passed over; when two outputs share an object,
            // the one added first is found.
            if (o->LinkedObject() && SameObject(linked.raw(), obj)) return o.get();
        }
        return nullptr;
    };
    return items_.LocateByObject(v, linkedTo, Class());
}

void DebugPrintOuts::MissingTag() { RaiseRuntime(5); }

void DebugPrintOuts::ShutDown() {
    if (isDeleted()) Raise(qelErrUnexpected);
    NamedCollection::ShutDown();
}

DebugPrintOuts& DebugPrintOutsOf(LibraryObject& lib) { return lib.shared<DebugPrintOuts>(); }

}  // namespace k10::msg
