// The list conversions and the command-line list as library functions.
#include "com/call.h"
#include "frame/collection.h"
#include "frame/library.h"
#include "util/util_functions.h"
#include "util/list.h"
#include "util/lists.h"

namespace k10::util {

using namespace k10::frame;

namespace {
util::ListFormat FormatArgs(com::Call& c) { return {c.str(1), c.str(2), c.str(3)}; }
}  // namespace

std::vector<com::Member> ListFunctions() {
    using namespace com;
    using namespace util;
    const Param delim{L"Delimiter", tStr, pOptional, dStr(L" ")};
    const Param qb{L"QuoteBegin", tStr, pOptional, dStr(L"")};
    const Param qe{L"QuoteEnd", tStr, pOptional, dStr(L"")};
    return {
        {L"CollectionToList", libid::CollectionToList, Kind::Method, tStr, {{L"Collection", tObj(L"Collection")}, delim, qb, qe},
         [](Call& c) { c.ret(Variant(std::wstring_view(CollectionToList(c.obj(0), FormatArgs(c))))); },
         L"The items of a collection of strings as one list text"},
        {L"CommandLine", libid::CommandLine, Kind::Get, tObj(L"List"), {},
         [](Call& c) { c.ret(Variant(CommandLineOf(LibraryOf(c)))); }, L"The shared command-line list"},
        {L"ListToCollection", libid::ListToCollection, Kind::Method, tObj(L"Collection"), {{L"List", tStr}, delim, qb, qe},
         [](Call& c) { c.ret(Variant(ListToCollection(c.str(0), FormatArgs(c))->disp())); },
         L"The items of a list text as a new collection"},
        {L"ListToStringArray", libid::ListToStringArray, Kind::Method, tStrArray, {{L"List", tStr}, delim, qb, qe},
         [](Call& c) { c.ret(ListToStringArray(c.str(0), FormatArgs(c))); },
         L"The items of a list text as an array of strings from 1"},
        {L"StringArrayToList", libid::StringArrayToList, Kind::Method, tStr, {{L"StringArray", tVar, pReadInPlace}, delim, qb, qe},
         [](Call& c) { c.ret(Variant(std::wstring_view(StringArrayToList(c[0].raw(), FormatArgs(c))))); },
         L"The elements 1 to the upper bound of an array of strings as one list text"},
    };
}

}  // namespace k10::util
