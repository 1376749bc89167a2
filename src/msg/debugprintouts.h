// DebugPrintOuts: the library's debug outputs, in the order they were added.
#pragma once
#include <vector>
#include "frame/itemlist.h"
#include "frame/libobject.h"
#include "msg/debugprintout.h"

namespace k10::frame { class Library; }

namespace k10::msg {

class DebugPrintOuts : public frame::LibObject {
public:
    static const com::ClassInfo& Class();
    DebugPrintOuts();  // counts as a holder of the library
    static constexpr int kShutDownRank = 1;  // the library's last shared object to shut down
    ~DebugPrintOuts() override;

    // Adds an output after its test call succeeded (qelErrUnexpected for a bad call type,
    // qelErrBadCall when the test call fails; nothing is kept then).
    com::Ptr<DebugPrintOut> Add(IDispatch* out, std::wstring_view call, int32_t type);
    int32_t Count() const { return items_.Count(); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // A 16- or 32-bit integer position (1-based) or a linked object.
    DebugPrintOut& FindOutput(const VARIANT& index);
    void RemoveByTag(const std::wstring& tag);
    void DeleteAll();
    void ShutDown() override;
    bool IsShutDown() const { return shutDown_; }
    std::vector<com::Ptr<DebugPrintOut>> Outputs() const { return items_.items(); }
    IEnumVARIANT* NewEnum() const { return items_.NewEnum(); }

protected:
    void BeforeCall(const com::Member& m) override;

private:
    frame::ItemList<DebugPrintOut> items_;
    bool enabled_ = true;
    bool shutDown_ = false;
};

// The library's DebugPrintOuts, created on first use.
DebugPrintOuts& DebugPrintOutsOf(frame::Library& lib);

}  // namespace k10::msg
