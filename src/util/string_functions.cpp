// String conversions and tags as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "util/util_functions.h"
#include "util/strings.h"

namespace k10::util {

using namespace k10::frame;

namespace {
namespace automation {

std::wstring ByteArrayToString(com::ArrayArg<VT_UI1> byteArray, StringType stringType) {
    // Qualified with util:: because the unqualified name would find this wrapper first.
    return util::ByteArrayToString(byteArray, stringType);
}

// The return type declares a byte array, where the conversion itself returns only a Variant.
com::TypedArray<VT_UI1> StringToByteArray(std::wstring_view stringToConv, StringType stringType) {
    return util::StringToByteArray(stringToConv, stringType);
}

}  // namespace automation
}  // namespace

std::vector<com::Member> StringFunctions() {
    using namespace com;
    using namespace util;
    return {
        Method<&automation::ByteArrayToString>(L"ByteArrayToString", libid::ByteArrayToString,
            {{L"ByteArray", pReadInPlace}, {L"StringType"}},
            L"Returns the text that a byte array holds from index 1 on (elements below 1 are skipped; runtime error 9 when it "
            L"starts above 1) in the encoding StringType; qelErrBadCall for an unknown StringType"),
        Method<&FinalizeString>(L"FinalizeString", libid::FinalizeString, {{L"Source"}, {L"FinalString"}},
            L"Returns Source with FinalString appended unless it already ends with it (e.g. a trailing backslash)"),
        Method<&NewTag>(L"NewTag", libid::NewTag,
            L"Returns a new tag, a decimal number text unique among the results of NewTag in the process (object tags count "
            L"apart)"),
        Method<&automation::StringToByteArray>(L"StringToByteArray", libid::StringToByteArray,
            {{L"StringToConv"}, {L"StringType"}},
            L"Returns the bytes of a text in the encoding StringType as a byte array from index 1; qelErrBadCall for an unknown "
            L"StringType"),
    };
}

}  // namespace k10::util
