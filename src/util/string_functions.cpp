// String conversions and tags as library functions.
#include "com/call.h"
#include "util/util_functions.h"
#include "util/strings.h"

namespace k10::util {

using namespace k10::frame;

std::vector<com::Member> StringFunctions() {
    using namespace com;
    using namespace util;
    return {
        {L"ByteArrayToString", libid::ByteArrayToString, Kind::Method, tStr,
         {{L"ByteArray", tByteArray, pInOut}, {L"StringType", tEnum(L"QelStringType")}},
         [](Call& c) { c.ret(Variant(std::wstring_view(ByteArrayToString(c[0].raw(), c.i4(1))))); },
         L"The text that a byte array holds in an encoding"},
        {L"FinalizeString", libid::FinalizeString, Kind::Method, tStr, {{L"Source", tStr}, {L"FinalString", tStr}},
         [](Call& c) { c.ret(Variant(std::wstring_view(FinalizeString(c.str(0), c.str(1))))); },
         L"Source, ending with FinalString"},
        {L"NewTag", libid::NewTag, Kind::Method, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(NewTag()))); },
         L"A new tag, unique among the tags of this function"},
        {L"StringToByteArray", libid::StringToByteArray, Kind::Method, tByteArray,
         {{L"StringToConv", tStr}, {L"StringType", tEnum(L"QelStringType")}},
         [](Call& c) { c.ret(StringToByteArray(c.str(0), c.i4(1))); }, L"The bytes of a text in an encoding"},
    };
}

}  // namespace k10::util
