// Charts: the library's collection of charts.
#pragma once
#include "frame/itemlist.h"
#include "frame/library.h"
#include "frame/libobject.h"

namespace k10::chart {

class Chart;

class Charts : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Charts";
    // Shut down before the variable sets that the charts evaluate through.
    static constexpr int kShutDownRank = -1;
    static const com::ClassInfo& Class();
    Charts();
    ~Charts() override;

    com::Ptr<Chart> Add(std::wstring_view name);
    void Clear();
    int32_t Count() const { return items_.Count(); }
    com::Ptr<Chart> Item(const VARIANT& index) const;
    com::Ptr<IEnumVARIANT> NewEnum() const;
    void Remove(const VARIANT& index);

    Chart* FindByName(std::wstring_view name) const;
    void RemoveByTag(const std::wstring& tag);
    // Library shutdown: deletes every chart and refuses every member from then on.
    void ShutDown() override;

private:
    void DeleteAll();

    frame::ItemList<Chart> items_;
    frame::LibraryUse libraryUse_;  // last: released right after the destructor body
};

}  // namespace k10::chart
