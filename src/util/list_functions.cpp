// The list conversions and the command-line list as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "frame/collection.h"
#include "frame/library_object.h"
#include "util/util_functions.h"
#include "util/list.h"
#include "util/list_conversions.h"

namespace k10::util {

using namespace k10::frame;

namespace {

// The list belongs to the library the call came through, so the lookup starts from the call and
// not from a global.
List* CommandLine(com::Call& c) { return CommandLineOf(LibraryOf(c)); }

// The automation forms of the conversions: the list format as three arguments.
namespace automation {

using com::AnyObject;

// This wrapper has the name of the function it calls, as do the three below, so the util:: in the
// call is needed to reach the conversion instead of the wrapper itself.
std::wstring CollectionToList(AnyObject<frame::Collection> collection, std::wstring_view delimiter, std::wstring_view quoteBegin,
    std::wstring_view quoteEnd) {
    // The braces fill ListFormat by position. All three members are string views, so a swapped
    // order would still compile and change the result.
    return util::CollectionToList(collection, {delimiter, quoteBegin, quoteEnd});
}

com::Ptr<frame::Collection> ListToCollection(std::wstring_view list, std::wstring_view delimiter, std::wstring_view quoteBegin,
    std::wstring_view quoteEnd) {
    return util::ListToCollection(list, {delimiter, quoteBegin, quoteEnd});
}

com::TypedArray<VT_BSTR> ListToStringArray(std::wstring_view list, std::wstring_view delimiter, std::wstring_view quoteBegin,
    std::wstring_view quoteEnd) {
    // The conversion returns a plain Variant; the declared return type is what states that the
    // array holds strings.
    return util::ListToStringArray(list, {delimiter, quoteBegin, quoteEnd});
}

// The array comes in as a bare VARIANT, so the check for an array of strings is left to the
// conversion.
std::wstring StringArrayToList(const VARIANT& stringArray, std::wstring_view delimiter, std::wstring_view quoteBegin,
    std::wstring_view quoteEnd) {
    return util::StringArrayToList(stringArray, {delimiter, quoteBegin, quoteEnd});
}

}  // namespace automation
}  // namespace

std::vector<com::Member> ListFunctions() {
    using namespace com;
    using namespace util;
    const ParamSpec delim{L"Delimiter", pOptional, dStr(L" ")};
    const ParamSpec qb{L"QuoteBegin", pOptional, dStr(L"")};
    const ParamSpec qe{L"QuoteEnd", pOptional, dStr(L"")};
    return {
        Method<&automation::CollectionToList>(L"CollectionToList", libid::CollectionToList, {{L"Collection"}, delim, qb, qe},
            L"Returns the string items of a collection as one list text, quoted where needed; qelErrBadCall for an item that is "
            L"not a string"),
        Get<&CommandLine>(L"CommandLine", libid::CommandLine,
            L"Returns the List that every client of the library shares (quote strings \"); it starts empty: the program's "
            L"command line is not read into it"),
        Method<&automation::ListToCollection>(L"ListToCollection", libid::ListToCollection, {{L"List"}, delim, qb, qe},
            L"Returns a new Collection of the items of a list text; qelErrBadParam for an empty Delimiter"),
        Method<&automation::ListToStringArray>(L"ListToStringArray", libid::ListToStringArray, {{L"List"}, delim, qb, qe},
            L"Returns the items of a list text as an array of strings from index 1; qelErrBadParam for an empty Delimiter"),
        Method<&automation::StringArrayToList>(L"StringArrayToList", libid::StringArrayToList,
            {{L"StringArray", pReadInPlace}, delim, qb, qe},
            L"Returns the elements 1 to the upper bound of a string array as one list text; qelErrBadCall when StringArray is no "
            L"string array"),
    };
}

}  // namespace k10::util
