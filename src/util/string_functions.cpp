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
            L"The text that a byte array holds in an encoding"},
        Method<&FinalizeString>(L"FinalizeString", libid::FinalizeString, {{L"Source"}, {L"FinalString"}},
            L"Source, ending with FinalString"),
        Method<&NewTag>(L"NewTag", libid::NewTag, L"A new tag, unique among the tags of this function"),
        {L"StringToByteArray", libid::StringToByteArray, Kind::Method, tByteArray,
            {{L"StringToConv", tStr}, {L"StringType", stringType}},
            [](Call& c) { c.ret(StringToByteArray(c.str(0), static_cast<StringType>(c.i4(1)))); },
            L"The bytes of a text in an encoding"},
    };
}

}  // namespace k10::util
