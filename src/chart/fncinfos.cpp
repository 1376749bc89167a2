#include "chart/fncinfos.h"
#include "chart/chart.h"
#include "chart/fncinfo.h"
#include "com/adapt.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& FncInfos::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidFncInfos, guids::kIidFncInfos, GUID_NULL, 0,
        {
            Method<&FncInfos::Add>(L"Add", 1, {{L"Name"}},
                L"Adds a function entry with a name unique within the chart and returns it; qelErrItemAlreadyExists for a name "
                L"in use"),
            Method<&FncInfos::Clear>(L"Clear", 2, L"Deletes every entry"),
            Get<&FncInfos::Count>(L"Count", 3, L"Returns the number of entries"),
            Get<&FncInfos::GreatestXHigh>(L"GreatestXHigh", 4,
                L"Returns the largest XHigh of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestXLow>(L"GreatestXLow", 5,
                L"Returns the smallest XLow of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestYHigh>(L"GreatestYHigh", 6,
                L"Returns the largest YHigh of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestYLow>(L"GreatestYLow", 7,
                L"Returns the smallest YLow of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::Item>(L"Item", DISPID_VALUE, {{L"Index"}},
                L"Returns the entry at a position (integer, from 1) or with a name (string); runtime error 9 or "
                L"qelErrItemNotExistant when there is none"),
            Method<&FncInfos::NewEnum>(L"NewEnum", DISPID_NEWENUM, L"Returns an enumerator over the entries, for For Each",
                mHidden | mRestricted),
            Get<&FncInfos::Parent>(L"Parent", 8, L"Returns the Chart the entries belong to"),
            Method<&FncInfos::Remove>(L"Remove", 9, {{L"Index"}},
                L"Deletes the entry at a position or with a name; runtime error 9 or qelErrItemNotExistant when there is none"),
        },
        {}, L"The function entries of a chart (Chart.FncInfos)", nullptr};
    return ci;
}

FncInfos::FncInfos() : LibObject(Class()) {}

FncInfos::~FncInfos() {
    try {
        DeleteAll();
    } catch (...) {}
}

void FncInfos::SetParent(Chart* parent) {
    if (parent_ || !parent) Raise(qelErrUnexpected);
    parent_ = com::Ptr<Chart>(parent);
}

com::Ptr<FncInfo> FncInfos::Add(std::wstring_view name) {
    if (FindByName(name)) Raise(qelErrItemAlreadyExists);
    com::Ptr<FncInfo> f = com::New<FncInfo>();
    f->SetParent(this);
    f->SetName(name);
    items_.Append(f);
    return f;
}

void FncInfos::DeleteAll() { items_.DeleteEach(); }

void FncInfos::Clear() { DeleteAll(); }

template <class Pick>
double FncInfos::Extent(double (FncInfo::*get)() const, Pick better) const {
    if (items_.Count() == 0) Raise(qelErrBadCallContext);
    double r = (items_.items().front().get()->*get)();
    for (const auto& f : items_.items()) {
        double v = (f.get()->*get)();
        if (better(v, r)) r = v;
    }
    return r;
}

double FncInfos::GreatestXHigh() const {
    return Extent(&FncInfo::XHigh, [](double v, double r) { return v > r; });
}
double FncInfos::GreatestXLow() const {
    return Extent(&FncInfo::XLow, [](double v, double r) { return v < r; });
}
double FncInfos::GreatestYHigh() const {
    return Extent(&FncInfo::YHigh, [](double v, double r) { return v > r; });
}
double FncInfos::GreatestYLow() const {
    return Extent(&FncInfo::YLow, [](double v, double r) { return v < r; });
}

com::Ptr<FncInfo> FncInfos::Item(const VARIANT& index) const {
    return items_.LocateByName(
        index, [this](std::wstring_view name) { return FindByName(name); }, Class());
}

void FncInfos::Remove(const VARIANT& index) { Item(index)->Delete(); }

FncInfo* FncInfos::FindByName(std::wstring_view name) const {
    return items_.FindFirst([&](const FncInfo& f) { return f.Name() == name; });
}

void FncInfos::ShutDown() {
    com::Ptr<FncInfos> keep(this);
    MarkDeleted();
    DeleteAll();
    items_.TakeAll();
    parent_.reset();
}

com::Ptr<IEnumVARIANT> FncInfos::NewEnum() const { return items_.NewEnum(); }

void FncInfos::RemoveByTag(const std::wstring& tag) { items_.RemoveByTag(tag); }

}  // namespace k10::chart
