// DebugPrintOuts: the library's debug outputs, in the order they were added.
#pragma once
#include <vector>
#include "frame/library_object.h"
#include "frame/named_collection.h"
#include "msg/debugprintout.h"

namespace k10::msg {

// Deleted once the library shut it down: every member raises qelErrAwaitTerm then.
class DebugPrintOuts : public frame::NamedCollection<DebugPrintOuts, DebugPrintOut> {
public:
    static constexpr const wchar_t* kTypeName = L"DebugPrintOuts";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idAdd = 1, idClear = 2, idCount = 3, idEnabled = 4, idParent = 5, idRemove = 6 };
    DebugPrintOuts();
    ~DebugPrintOuts() override;
    static constexpr int kShutDownRank = 1;  // the library's last shared object to shut down

    // Adds an output after its test call succeeded (qelErrUnexpected for a bad call type,
    // qelErrBadCall when the test call fails; nothing is kept then).
    com::Ptr<DebugPrintOut> Add(IDispatch* out, std::wstring_view call, DPOCallType type);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // A 16- or 32-bit integer position (1-based) or a linked object.
    com::Ptr<DebugPrintOut> Locate(const VARIANT& index) const;
    // A second call raises qelErrUnexpected.
    void ShutDown() override;
    std::vector<com::Ptr<DebugPrintOut>> Outputs() const { return items_.items(); }

private:
    // An output leaving that is not here: runtime error 5.
    void MissingTag() override;

    bool enabled_ = true;
};

// The library's DebugPrintOuts, created on first use.
DebugPrintOuts& DebugPrintOutsOf(frame::LibraryObject& lib);

}  // namespace k10::msg
