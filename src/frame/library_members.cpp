/*
 * Gathers the member tables the subsystems contribute into one list for Library or Global, leaving
 * out entries that carry the excluded flag.
 */
#include "frame/library_members.h"
#include <algorithm>
#include "frame/library.h"

namespace k10 {

std::vector<com::Member> FrameFunctions() {
    using namespace com;
    return {
        {L"Qel", libid::Qel, Kind::Get, tObj(L"Library"), {},
         [](Call& c) { c.ret(Variant(GetLibrary()->disp())); },
         L"The library object shared by every Global object", mGlobalOnly},
    };
}

std::vector<com::Member> LibraryFunctions(uint16_t exclude) {
    std::vector<com::Member> all;
    for (auto part : {FrameFunctions, AboutFunctions, ExprFunctions, MsgFunctions, ArrayFunctions, FileFunctions, ListFunctions,
                      StringFunctions}) {
        for (auto& m : part())
            if (!(m.flags & exclude)) all.push_back(std::move(m));
    }
    // The order follows the ids, not the parts: FrameFunctions is read first, yet its Qel (38)
    // lands behind every lower id.
    std::stable_sort(all.begin(), all.end(), [](const com::Member& a, const com::Member& b) { return a.id < b.id; });
    return all;
}

}  // namespace k10
