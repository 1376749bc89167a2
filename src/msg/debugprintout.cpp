/*
 * Delivers debug text to one member of a client object through late-bound calls. The collection
 * fills in parent, object, member name and call type, then tries the link with Usable before it
 * hands the output out. PrintText and Usable share Send, which chooses between property get and
 * put, put alone, and a method call by the stored type. Delete takes the output out of its
 * collection and lets go of both references.
 */
#include "msg/debugprintout.h"
#include "com/adapt.h"
#include "com/latebound.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/ansi.h"
#include "msg/debugprintouts.h"

namespace k10::msg {

using namespace k10::frame;

using com::Ptr;
using com::Variant;

namespace {
// Output calls are made in English (United States), whatever the user's locale.
constexpr LCID kCallLocale = 1033;
}  // namespace

const com::EnumInfo& QelDPOCallTypeEnum() {
    static const com::EnumInfo e{L"QelDPOCallType", guids::kEnumQelDPOCallType,
        {
            {L"qelDPOCallTypeGetLet", qelDPOCallTypeGetLet,
                L"Reads the linked property and assigns it the old text followed by the new"},
            {L"qelDPOCallTypeLet", qelDPOCallTypeLet, L"Assigns the new text to the linked property"},
            {L"qelDPOCallTypeMethod", qelDPOCallTypeMethod, L"Calls the linked method with the new text as its one argument"},
        },
        L"How a debug output's member is called: append to a property, assign it, or call a method"};
    return e;
}

const com::ClassInfo& DebugPrintOut::Class() {
    using namespace com;
    // Built on the first call and shared by every instance after that. Delete carries
    // mNoDeletedCheck so that a repeated call gets as far as its own early return.
    static const ClassInfo ci{kTypeName, guids::kClsidDebugPrintOut, guids::kIidDebugPrintOut, GUID_NULL, 0,
        {
            Method<&DebugPrintOut::Delete>(L"Delete", idDelete,
                L"Removes the output from its collection; afterwards every other member raises qelErrAwaitTerm", mNoDeletedCheck),
            Get<&DebugPrintOut::LinkedCall>(L"LinkedCall", idLinkedCall,
                L"Returns the name of the linked object's member that receives the text"),
            Get<&DebugPrintOut::LinkedCallType>(L"LinkedCallType", idLinkedCallType,
                L"Returns how the member is called (QelDPOCallType)"),
            Get<&DebugPrintOut::LinkedObject>(L"LinkedObject", idValue,
                L"Returns the object that receives the text (default member)"),
            Get<&DebugPrintOut::Parent>(L"Parent", idParent, L"Returns the DebugPrintOuts collection that holds the output"),
            Method<&DebugPrintOut::PrintText>(L"PrintText", idPrintText, {{L"Text"}},
                L"Sends a text to the linked object at once; the linked member's own error reaches the caller"),
            Get<&DebugPrintOut::Usable>(L"Usable", idUsable,
                L"Makes a test call with an empty text and returns True when it succeeded"),
        },
        {}, L"A debug output: a member of a client object that receives the debug text; made by DebugPrintOuts.Add", nullptr};
    return ci;
}

DebugPrintOut::DebugPrintOut() : LibObject(Class()) {}

DebugPrintOut::~DebugPrintOut() = default;

void DebugPrintOut::SetParent(DebugPrintOuts* parent) {
    if (parent_) Raise(qelErrUnexpected);
    parent_ = Ptr<DebugPrintOuts>(parent);
}

void DebugPrintOut::SetLinkedObject(IDispatch* obj) {
    // The test is on the stored pointer, so only a non-null object closes the field to further
    // assignment.
    if (linked_) Raise(qelErrUnexpected);
    linked_ = Ptr<IDispatch>(obj);
}

void DebugPrintOut::SetLinkedCall(std::wstring_view call) {
    // An empty name does not count as set and can still be replaced.
    if (!call_.empty()) Raise(qelErrUnexpected);
    call_ = call;
}

void DebugPrintOut::SetLinkedCallType(int32_t type) {
    // The valid range is 0 to 2, so -1 or 3 is refused; this lets Send treat its default branch as
    // the method call.
    if (type < qelDPOCallTypeGetLet || type > qelDPOCallTypeMethod) Raise(qelErrUnexpected);
    type_ = type;
}

// In a test, the get-and-put type writes back the value it has just read, so the property must be
// both readable and writable; the other two types really do pass the empty text to the client.
void DebugPrintOut::Send(const std::wstring& text, bool test) {
    Ptr<IDispatch> target = linked_;  // the call may delete this output
    const std::wstring name = call_;
    Variant arg(std::wstring_view{text});
    switch (type_) {
    case qelDPOCallTypeGetLet: {
        Variant value = com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYGET, {}, kCallLocale);
        if (!test) {
            Variant joined;
            // With "ab" in the property and "cd" to send, the joined value put back is "abcd".
            com::Check(VarCat(value.ptr(), arg.ptr(), joined.put()));
            value = std::move(joined);
        }
        com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYPUT, std::span<VARIANT>(value.ptr(), 1), kCallLocale);
        break;
    }
    case qelDPOCallTypeLet:
        com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYPUT, std::span<VARIANT>(arg.ptr(), 1), kCallLocale);
        break;
    default: com::InvokeByName(target.get(), name.c_str(), DISPATCH_METHOD, std::span<VARIANT>(arg.ptr(), 1), kCallLocale); break;
    }
}

void DebugPrintOut::PrintText(std::wstring_view text) {
    // The client may release the last reference to this output from inside the call.
    Ptr<DebugPrintOut> keep(this);
    Send(AnsiRoundTrip(text), false);
}

bool DebugPrintOut::Usable() {
    Ptr<DebugPrintOut> keep(this);
    try {
        Send(std::wstring(), true);
        return true;
    } catch (...) {
        // The failure is reported by the return value alone, so its error information must not
        // stay behind on the thread.
        com::ClearThreadError();
        return false;
    }
}

void DebugPrintOut::Delete() {
    if (isDeleted()) return;
    // The collection may hold the last reference, which RemoveByTag gives up; keep holds the
    // object until the end.
    Ptr<DebugPrintOut> keep(this);
    if (parent_) {
        // The output may already have left the collection, as on Add's failure path; the error
        // raised for that must not stop the deletion.
        try {
            parent_->RemoveByTag(ItemTag());
        } catch (...) {}
    }
    // The references move into locals and are released at the end of the method, after
    // MarkDeleted, so client code that runs on the release finds the output already deleted.
    Ptr<DebugPrintOuts> parent = std::move(parent_);
    Ptr<IDispatch> linked = std::move(linked_);
    MarkDeleted();
}

}  // namespace k10::msg
