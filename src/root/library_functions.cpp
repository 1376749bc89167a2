#include "root/library_functions.h"
#include <algorithm>
#include "com/adapt.h"
#include "about/about_functions.h"
#include "chart/chart_functions.h"
#include "expr/expr_functions.h"
#include "frame/libid.h"
#include "input/input_functions.h"
#include "frame/library_object.h"
#include "msg/msg_functions.h"
#include "util/util_functions.h"

namespace k10::root {

using namespace k10::frame;

namespace {
// The members of the root itself.
std::vector<com::Member> RootFunctions() {
    return {
        com::Get<&GetLibrary>(L"Qel", libid::Qel, L"Returns the Library object shared by every Global object of this thread",
            com::mGlobalOnly),
    };
}
}  // namespace

std::vector<com::Member> LibraryFunctions(uint16_t exclude) {
    std::vector<com::Member> all;
    for (auto part : {RootFunctions, about::AboutFunctions, chart::ChartFunctions, expr::ExprFunctions, input::InputFunctions,
             msg::MsgFunctions, util::ArrayFunctions, util::FileFunctions, util::ListFunctions, util::StringFunctions}) {
        for (auto& m : part())
            if (!(m.flags & exclude)) all.push_back(std::move(m));
    }
    std::stable_sort(all.begin(), all.end(), [](const com::Member& a, const com::Member& b) { return a.id < b.id; });
    return all;
}

}  // namespace k10::root
