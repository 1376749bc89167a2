// String conversions and tags as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "util/util_functions.h"
#include "util/strings.h"

namespace k10::util {

using namespace k10::frame;

std::vector<com::Member> StringFunctions() {
    using namespace com;
    using namespace util;
    const Type stringType = tEnum(kEnumName<StringType>);
    return {
        {L"ByteArrayToString", libid::ByteArrayToString, Kind::Method, tStr,
            {{L"ByteArray", tByteArray, pInOut | pReadInPlace}, {L"StringType", stringType}},
            [](Call& c) { c.ret(Variant(std::wstring_view(ByteArrayToString(c[0].raw(), static_cast<StringType>(c.i4(1)))))); },
            L"Returns the text that a byte array holds in the encoding StringType; qelErrBadCall for an unknown StringType"},
        Method<&FinalizeString>(L"FinalizeString", libid::FinalizeString, {{L"Source"}, {L"FinalString"}},
            L"Returns Source with FinalString appended unless it already ends with it (e.g. a trailing backslash)"),
        Method<&NewTag>(L"NewTag", libid::NewTag,
            L"Returns a new tag, a decimal number text unique among the tags this thread was given"),
        {L"StringToByteArray", libid::StringToByteArray, Kind::Method, tByteArray,
            {{L"StringToConv", tStr}, {L"StringType", stringType}},
            [](Call& c) { c.ret(StringToByteArray(c.str(0), static_cast<StringType>(c.i4(1)))); },
            L"Returns the bytes of a text in the encoding StringType as a byte array from index 1; qelErrBadCall for an unknown "
            L"StringType"},
    };
}

}  // namespace k10::util
