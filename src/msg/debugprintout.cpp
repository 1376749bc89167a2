#include "msg/debugprintout.h"
#include "com/call.h"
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
constexpr const wchar_t* kClass = L"DebugPrintOut";
// Output calls are made in English (United States), whatever the user's locale.
constexpr LCID kCallLocale = 1033;
enum : DISPID { idDelete = 1, idLinkedCall = 2, idLinkedCallType = 3, idParent = 4, idPrintText = 5, idUsable = 6 };
}  // namespace

const com::EnumInfo& QelDPOCallTypeEnum() {
    static const com::EnumInfo e{
        L"QelDPOCallType", guids::kEnumQelDPOCallType,
        {{L"qelDPOCallTypeGetLet", qelDPOCallTypeGetLet}, {L"qelDPOCallTypeLet", qelDPOCallTypeLet},
         {L"qelDPOCallTypeMethod", qelDPOCallTypeMethod}},
        L"How a debug output's member is called: append to a property, assign it, or call a method"};
    return e;
}

const com::ClassInfo& DebugPrintOut::Class() {
    using namespace com;
    static const ClassInfo ci{
        kClass, guids::kClsidDebugPrintOut, guids::kIidDebugPrintOut, GUID_NULL, 0,
        {
            {L"Delete", idDelete, Kind::Method, tVoid, {}, [](Call& c) { c.self<DebugPrintOut>().Delete(); },
             L"Removes the output from its collection"},
            {L"LinkedCall", idLinkedCall, Kind::Get, tStr, {},
             [](Call& c) { c.ret(Variant(std::wstring_view(c.self<DebugPrintOut>().LinkedCall()))); },
             L"The name of the member that receives the text"},
            {L"LinkedCallType", idLinkedCallType, Kind::Get, tEnum(L"QelDPOCallType"), {},
             [](Call& c) { c.ret(c.self<DebugPrintOut>().LinkedCallType()); }, L"How the member is called"},
            {L"LinkedObject", DISPID_VALUE, Kind::Get, tDisp, {},
             [](Call& c) { c.ret(Variant(c.self<DebugPrintOut>().LinkedObject())); }, L"The object that receives the text"},
            {L"Parent", idParent, Kind::Get, tObj(L"DebugPrintOuts"), {},
             [](Call& c) { c.ret(Variant(static_cast<IDispatch*>(c.self<DebugPrintOut>().Parent()->disp()))); },
             L"The collection that holds the output"},
            {L"PrintText", idPrintText, Kind::Method, tVoid, {{L"Text", tStr}},
             [](Call& c) { c.self<DebugPrintOut>().PrintText(c.str(0)); }, L"Sends a text to the linked object"},
            {L"Usable", idUsable, Kind::Get, tBool, {}, [](Call& c) { c.ret(c.self<DebugPrintOut>().Usable()); },
             L"Makes a test call; True when it succeeded"},
        },
        {}, L"A debug output: a member of a client object that receives the debug text", nullptr};
    return ci;
}

DebugPrintOut::DebugPrintOut() : LibObject(Class()) {}

DebugPrintOut::~DebugPrintOut() = default;

void DebugPrintOut::BeforeCall(const com::Member& m) {
    if (m.id != idDelete && deleted_) RaiseError(qelErrAwaitTerm, kClass);
}

void DebugPrintOut::SetParent(DebugPrintOuts* parent) {
    if (parent_) RaiseError(qelErrUnexpected, kClass);
    parent_ = Ptr<DebugPrintOuts>(parent);
}

void DebugPrintOut::SetLinkedObject(IDispatch* obj) {
    if (linked_) RaiseError(qelErrUnexpected, kClass);
    linked_ = Ptr<IDispatch>(obj);
}

void DebugPrintOut::SetLinkedCall(std::wstring_view call) {
    if (!call_.empty()) RaiseError(qelErrUnexpected, kClass);
    call_ = call;
}

void DebugPrintOut::SetLinkedCallType(int32_t type) {
    if (type < qelDPOCallTypeGetLet || type > qelDPOCallTypeMethod) RaiseError(qelErrUnexpected, kClass);
    type_ = type;
}

void DebugPrintOut::Send(const std::wstring& text, bool test) {
    Ptr<IDispatch> target = linked_;  // the call may delete this output
    const std::wstring name = call_;
    Variant arg(std::wstring_view{text});
    switch (type_) {
    case qelDPOCallTypeGetLet: {
        Variant value = com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYGET, {}, kCallLocale);
        if (!test) {
            Variant joined;
            com::Check(VarCat(value.ptr(), arg.ptr(), joined.put()));
            value = std::move(joined);
        }
        com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYPUT, std::span<VARIANT>(value.ptr(), 1), kCallLocale);
        break;
    }
    case qelDPOCallTypeLet:
        com::InvokeByName(target.get(), name.c_str(), DISPATCH_PROPERTYPUT, std::span<VARIANT>(arg.ptr(), 1), kCallLocale);
        break;
    default:
        com::InvokeByName(target.get(), name.c_str(), DISPATCH_METHOD, std::span<VARIANT>(arg.ptr(), 1), kCallLocale);
        break;
    }
}

void DebugPrintOut::PrintText(std::wstring_view text) {
    Ptr<DebugPrintOut> keep(this);
    Send(AnsiRoundTrip(text), false);
}

bool DebugPrintOut::Usable() {
    Ptr<DebugPrintOut> keep(this);
    try {
        Send(std::wstring(), true);
        return true;
    } catch (...) {
        com::ClearThreadError();
        return false;
    }
}

void DebugPrintOut::Delete() {
    if (deleted_) return;
    Ptr<DebugPrintOut> keep(this);
    if (parent_) {
        try {
            parent_->RemoveByTag(ItemTag());
        } catch (...) {
        }
    }
    Ptr<DebugPrintOuts> parent = std::move(parent_);
    Ptr<IDispatch> linked = std::move(linked_);
    deleted_ = true;
}

}  // namespace k10::msg
