#include "chart/charts.h"
#include "chart/chart.h"
#include "com/adapt.h"
#include "frame/guids.h"
#include "frame/library.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& Charts::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidCharts, guids::kIidCharts, GUID_NULL, 0,
        {
            Method<&Charts::Add>(L"Add", 1, {{L"Name"}},
                L"Adds a chart with a name unique among the charts and returns it; qelErrItemAlreadyExists for a name in use"),
            Method<&Charts::Clear>(L"Clear", 2, L"Deletes every chart"),
            Get<&Charts::Count>(L"Count", 3, L"Returns the number of charts"),
            Get<&Charts::Item>(L"Item", DISPID_VALUE, {{L"Index"}},
                L"Returns the chart at a position (integer, from 1) or with a name (string); runtime error 9 or "
                L"qelErrItemNotExistant when there is none"),
            Method<&Charts::NewEnum>(L"NewEnum", DISPID_NEWENUM, L"Returns an enumerator over the charts, for For Each",
                mHidden | mRestricted),
            Get<&GetLibrary>(L"Parent", 4, L"Returns the Library object"),
            Method<&Charts::Remove>(L"Remove", 5, {{L"Index"}},
                L"Deletes the chart at a position or with a name; runtime error 9 or qelErrItemNotExistant when there is none"),
        },
        {}, L"The library's charts (Global.Charts)", nullptr};
    return ci;
}

Charts::Charts() : LibObject(Class()) {}

Charts::~Charts() {
    try {
        DeleteAll();
    } catch (...) {}
}

com::Ptr<Chart> Charts::Add(std::wstring_view name) {
    if (FindByName(name)) Raise(qelErrItemAlreadyExists);
    com::Ptr<Chart> chart = com::New<Chart>();
    chart->SetParent(this);
    chart->SetName(name);
    items_.Append(chart);
    return chart;
}

void Charts::DeleteAll() { items_.DeleteEach(); }

void Charts::Clear() { DeleteAll(); }

com::Ptr<Chart> Charts::Item(const VARIANT& index) const {
    return items_.LocateByName(
        index, [this](std::wstring_view name) { return FindByName(name); }, Class());
}

void Charts::Remove(const VARIANT& index) { Item(index)->Delete(); }

Chart* Charts::FindByName(std::wstring_view name) const {
    return items_.FindFirst([&](const Chart& c) { return c.Name() == name; });
}

void Charts::ShutDown() {
    DeleteAll();
    MarkDeleted();
    items_.TakeAll();
}

com::Ptr<IEnumVARIANT> Charts::NewEnum() const { return items_.NewEnum(); }

void Charts::RemoveByTag(const std::wstring& tag) { items_.RemoveByTag(tag); }

}  // namespace k10::chart
