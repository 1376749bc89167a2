// DebugPrintOuts: the library's debug outputs, in the order they were added.
#pragma once
#include <vector>
#include "frame/itemlist.h"
#include "frame/library.h"
#include "frame/libobject.h"
#include "msg/debugprintout.h"

namespace k10::msg {

// Deleted once the library shut it down: every member raises qelErrAwaitTerm then.
class DebugPrintOuts : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"DebugPrintOuts";
    static const com::ClassInfo& Class();
    DebugPrintOuts();                        // counts as a holder of the library
    static constexpr int kShutDownRank = 1;  // the library's last shared object to shut down
    ~DebugPrintOuts() override;

    // Adds an output after its test call succeeded (qelErrUnexpected for a bad call type,
    // qelErrBadCall when the test call fails; nothing is kept then).
    com::Ptr<DebugPrintOut> Add(IDispatch* out, std::wstring_view call, DPOCallType type);
    int32_t Count() const { return items_.Count(); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // A 16- or 32-bit integer position (1-based) or a linked object.
    DebugPrintOut& FindOutput(const VARIANT& index);
    DebugPrintOut* Item(const VARIANT& index) { return &FindOutput(index); }
    // Deletes the output FindOutput names.
    void Remove(const VARIANT& index) { FindOutput(index).Delete(); }
    void RemoveByTag(const std::wstring& tag);
    void DeleteAll();
    // A second call raises qelErrUnexpected.
    void ShutDown() override;
    std::vector<com::Ptr<DebugPrintOut>> Outputs() const { return items_.items(); }
    com::Ptr<IEnumVARIANT> NewEnum() const { return items_.NewEnum(); }

private:
    frame::ItemList<DebugPrintOut> items_;
    bool enabled_ = true;
    frame::LibraryUse libraryUse_;  // last: released right after the destructor body
};

// The library's DebugPrintOuts, created on first use.
DebugPrintOuts& DebugPrintOutsOf(frame::Library& lib);

}  // namespace k10::msg
