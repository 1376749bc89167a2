// The list conversions and the command-line list as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "frame/collection.h"
#include "frame/library.h"
#include "util/util_functions.h"
#include "util/list.h"
#include "util/list_conversions.h"

namespace k10::util {

using namespace k10::frame;

namespace {

util::ListFormat FormatArgs(com::Call& c) { return {c.str(1), c.str(2), c.str(3)}; }

List* CommandLine(com::Call& c) { return CommandLineOf(LibraryOf(c)); }

std::wstring StringArrayText(const VARIANT& arr, std::wstring_view delimiter, std::wstring_view quoteBegin,
    std::wstring_view quoteEnd) {
    return StringArrayToList(arr, {delimiter, quoteBegin, quoteEnd});
}

}  // namespace

std::vector<com::Member> ListFunctions() {
    using namespace com;
    using namespace util;
    const Param delim{L"Delimiter", tStr, pOptional, dStr(L" ")};
    const Param qb{L"QuoteBegin", tStr, pOptional, dStr(L"")};
    const Param qe{L"QuoteEnd", tStr, pOptional, dStr(L"")};
    auto asSpec = [](const Param& p) { return ParamSpec{p.name, p.flags, p.def}; };
    return {
        {L"CollectionToList", libid::CollectionToList, Kind::Method, tStr, {{L"Collection", tObj(L"Collection")}, delim, qb, qe},
            [](Call& c) { c.ret(Variant(std::wstring_view(CollectionToList(c.obj(0), FormatArgs(c))))); },
            L"Returns the string items of a collection as one list text, quoted where needed; qelErrBadCall for an item that is "
            L"not a string"},
        Get<&CommandLine>(L"CommandLine", libid::CommandLine,
            L"Returns the List of the program's command-line arguments, shared by the library"),
        {L"ListToCollection", libid::ListToCollection, Kind::Method, tObj(L"Collection"), {{L"List", tStr}, delim, qb, qe},
            [](Call& c) { c.ret(Variant(ListToCollection(c.str(0), FormatArgs(c))->disp())); },
            L"Returns a new Collection of the items of a list text; qelErrBadParam for an empty Delimiter"},
        {L"ListToStringArray", libid::ListToStringArray, Kind::Method, tStrArray, {{L"List", tStr}, delim, qb, qe},
            [](Call& c) { c.ret(ListToStringArray(c.str(0), FormatArgs(c))); },
            L"Returns the items of a list text as an array of strings from index 1; qelErrBadParam for an empty Delimiter"},
        Method<&StringArrayText>(L"StringArrayToList", libid::StringArrayToList,
            {{L"StringArray", pReadInPlace}, asSpec(delim), asSpec(qb), asSpec(qe)},
            L"Returns the elements 1 to the upper bound of a string array as one list text; qelErrBadCall when StringArray is no "
            L"string array"),
    };
}

}  // namespace k10::util
