// FncInfos: a chart's ordered list of function entries and their common extents.
#pragma once
#include "frame/itemlist.h"
#include "frame/libobject.h"

namespace k10::chart {

class Chart;
class FncInfo;

class FncInfos : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"FncInfos";
    static const com::ClassInfo& Class();
    FncInfos();
    ~FncInfos() override;

    com::Ptr<FncInfo> Add(std::wstring_view name);
    void Clear();
    int32_t Count() const { return items_.Count(); }
    // Over all entries in one pass: the largest High, the smallest Low (qelErrBadCallContext
    // without entries).
    double GreatestXHigh() const;
    double GreatestXLow() const;
    double GreatestYHigh() const;
    double GreatestYLow() const;
    com::Ptr<FncInfo> Item(const VARIANT& index) const;
    com::Ptr<IEnumVARIANT> NewEnum() const;
    Chart* Parent() const { return parent_.get(); }
    void Remove(const VARIANT& index);

    const std::vector<com::Ptr<FncInfo>>& items() const { return items_.items(); }
    void SetParent(Chart* parent);
    FncInfo* FindByName(std::wstring_view name) const;
    void RemoveByTag(const std::wstring& tag);
    // Called by the chart: deletes every entry and drops the chart link.
    void ShutDown() override;

private:
    void DeleteAll();
    template <class Pick>
    double Extent(double (FncInfo::*get)() const, Pick better) const;

    frame::ItemList<FncInfo> items_;
    com::Ptr<Chart> parent_;
};

}  // namespace k10::chart
