// The charts' library function: the shared Charts collection.
#include "chart/chart_functions.h"
#include "chart/charts.h"
#include "com/adapt.h"
#include "frame/library_object.h"

namespace k10::chart {

using namespace k10::frame;

namespace {
namespace automation {
chart::Charts* Charts(com::Call& c) { return &LibraryOf(c).shared<chart::Charts>(); }
}  // namespace automation
}  // namespace

std::vector<com::Member> ChartFunctions() {
    using namespace com;
    return {
        Get<&automation::Charts>(L"Charts", libid::Charts, L"Returns the library's Charts collection"),
    };
}

}  // namespace k10::chart
