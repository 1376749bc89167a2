// DebugPrintOut: one debug output, a client object and the member that receives the text.
#pragma once
#include <string>
#include "com/autotype.h"
#include "frame/libobject.h"

namespace k10::msg {

class DebugPrintOuts;

// How an output's member is called (QelDPOCallType).
enum DPOCallType : int32_t { qelDPOCallTypeGetLet = 0, qelDPOCallTypeLet = 1, qelDPOCallTypeMethod = 2 };

const com::EnumInfo& QelDPOCallTypeEnum();

}  // namespace k10::msg

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::msg::DPOCallType> = L"QelDPOCallType";

namespace k10::msg {

// Deleted once Delete ran: every member but Delete raises qelErrAwaitTerm then.
class DebugPrintOut : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"DebugPrintOut";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idValue = DISPID_VALUE,
        idDelete = 1,
        idLinkedCall = 2,
        idLinkedCallType = 3,
        idParent = 4,
        idPrintText = 5,
        idUsable = 6
    };
    DebugPrintOut();
    ~DebugPrintOut() override;

    // Write-once links set by the collection (qelErrUnexpected on a second assignment).
    void SetParent(DebugPrintOuts* parent);
    void SetLinkedObject(IDispatch* obj);
    void SetLinkedCall(std::wstring_view call);
    // Refuses any value but the three call types (qelErrUnexpected).
    void SetLinkedCallType(int32_t type);
    const std::wstring& ItemTag() const { return tag(); }

    IDispatch* LinkedObject() const { return linked_.get(); }
    const std::wstring& LinkedCall() const { return call_; }
    DPOCallType LinkedCallType() const { return static_cast<DPOCallType>(type_); }
    DebugPrintOuts* Parent() const { return parent_.get(); }

    // Sends text (through the ANSI code page) by the call type; failures reach the caller.
    void PrintText(std::wstring_view text);
    // Makes the test call; true when it succeeded.
    bool Usable();
    // Leaves the parent and drops the linked object; a second call does nothing.
    void Delete();

private:
    void Send(const std::wstring& text, bool test);

    com::Ptr<DebugPrintOuts> parent_;
    com::Ptr<IDispatch> linked_;
    std::wstring call_;
    int32_t type_ = qelDPOCallTypeGetLet;
};

}  // namespace k10::msg
