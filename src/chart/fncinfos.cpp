#include "chart/fncinfos.h"
#include "chart/chart.h"
#include "chart/fncinfo.h"
#include "com/adapt.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& FncInfos::Class() {
    using com::Get;
    return CollectionClass(guids::kClsidFncInfos, guids::kIidFncInfos, L"The function entries of a chart (Chart.FncInfos)",
        {.nouns = {L"entry", L"entries"},
            .parent = L"Returns the Chart the entries belong to",
            .add = L"Adds a function entry with a name unique within the chart and returns it; qelErrItemAlreadyExists for a "
                   L"name in use"},
        {
            Get<&FncInfos::GreatestXHigh>(L"GreatestXHigh", idGreatestXHigh,
                L"Returns the largest XHigh of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestXLow>(L"GreatestXLow", idGreatestXLow,
                L"Returns the smallest XLow of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestYHigh>(L"GreatestYHigh", idGreatestYHigh,
                L"Returns the largest YHigh of all entries; qelErrBadCallContext when there are none"),
            Get<&FncInfos::GreatestYLow>(L"GreatestYLow", idGreatestYLow,
                L"Returns the smallest YLow of all entries; qelErrBadCallContext when there are none"),
        });
}

FncInfos::FncInfos() = default;
FncInfos::~FncInfos() = default;

// get selects the bound to read, and better(v, r) tells whether v replaces the best value so far.
// The first entry seeds the result, so no artificial start value is needed: XHigh values 2, 5 and
// 3 start at 2, move to 5 and stay there.
template <class Pick>
double FncInfos::Extent(double (FncInfo::*get)() const, Pick better) const {
    // Must come first, because front() on an empty list is undefined.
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
// Low bounds use the reversed comparison, so the result is the smallest XLow: lows of -1 and -4
// give -4, the left end that covers both entries.
double FncInfos::GreatestXLow() const {
    return Extent(&FncInfo::XLow, [](double v, double r) { return v < r; });
}
double FncInfos::GreatestYHigh() const {
    return Extent(&FncInfo::YHigh, [](double v, double r) { return v > r; });
}
double FncInfos::GreatestYLow() const {
    return Extent(&FncInfo::YLow, [](double v, double r) { return v < r; });
}

}  // namespace k10::chart
