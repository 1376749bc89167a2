/*
 * Describes the library's chart collection to automation: Members supplies the entries common to
 * collections, worded and numbered for charts, and Add is listed beside them. The collecting
 * itself is inherited from NamedCollection.
 */
#include "chart/charts.h"
#include "chart/chart.h"
#include "com/adapt.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& Charts::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidCharts, guids::kIidCharts, GUID_NULL, 0,
        Members({.one = L"chart",
                    .many = L"charts",
                    .parent = L"Returns the Library object",
                    .parentId = idParent,
                    .removeId = idRemove,
                    .clearId = idClear,
                    .countId = idCount},
            {
                Method<&Charts::Add>(L"Add", idAdd, {{L"Name"}},
                    L"Adds a chart with a name unique among the charts and returns it; qelErrItemAlreadyExists for a name in "
                    L"use"),
            }),
        {}, L"The library's charts (Global.Charts)", nullptr};
    return ci;
}

// Defined here, where chart.h makes Chart a complete type; the header only forward-declares it.
Charts::Charts() = default;
Charts::~Charts() = default;

}  // namespace k10::chart
