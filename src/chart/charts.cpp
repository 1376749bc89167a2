#include "chart/charts.h"
#include "chart/chart.h"
#include "com/adapt.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& Charts::Class() {
    return CollectionClass(guids::kClsidCharts, guids::kIidCharts, L"The library's charts (Global.Charts)",
        {.nouns = {L"chart", L"charts"},
            .add =
                L"Adds a chart with a name unique among the charts and returns it; qelErrItemAlreadyExists for a name in use"});
}

// Defined here, where chart.h makes Chart a complete type; the header only forward-declares it.
Charts::Charts() = default;
Charts::~Charts() = default;

}  // namespace k10::chart
