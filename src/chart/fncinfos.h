// FncInfos: a chart's ordered list of function entries and their common extents.
#pragma once
#include "frame/named_collection.h"

namespace k10::chart {

class Chart;
class FncInfo;

class FncInfos : public frame::NamedCollection<FncInfos, FncInfo, Chart> {
public:
    static constexpr const wchar_t* kTypeName = L"FncInfos";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idAdd = 1,
        idClear = 2,
        idCount = 3,
        idGreatestXHigh = 4,
        idGreatestXLow = 5,
        idGreatestYHigh = 6,
        idGreatestYLow = 7,
        idParent = 8,
        idRemove = 9
    };
    FncInfos();
    ~FncInfos() override;

    // Over all entries in one pass: the largest High, the smallest Low (qelErrBadCallContext
    // without entries).
    double GreatestXHigh() const;
    double GreatestXLow() const;
    double GreatestYHigh() const;
    double GreatestYLow() const;

private:
    template <class Pick>
    double Extent(double (FncInfo::*get)() const, Pick better) const;
};

}  // namespace k10::chart
