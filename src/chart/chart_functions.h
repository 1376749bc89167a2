// The library functions of the charts.
#pragma once
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::chart {

std::vector<com::Member> ChartFunctions();

}  // namespace k10::chart
