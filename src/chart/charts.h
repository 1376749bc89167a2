// Charts: the library's collection of charts.
#pragma once
#include "frame/named_collection.h"

namespace k10::chart {

class Chart;

class Charts : public frame::NamedCollection<Charts, Chart> {
public:
    static constexpr const wchar_t* kTypeName = L"Charts";
    // Shut down before the variable sets that the charts evaluate through.
    static constexpr int kShutDownRank = -1;
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idAdd = 1, idClear = 2, idCount = 3, idParent = 4, idRemove = 5 };
    Charts();
    ~Charts() override;
};

}  // namespace k10::chart
