/*
 * Converts text to byte arrays and back in three encodings, completes strings with a suffix and
 * hands out numbered tags. Encoding sizes the array with EncodedLength before EncodeText fills it;
 * decoding first gathers the elements from index 1 into a byte vector for DecodeText. The tag
 * counter is the only state that changes between calls.
 */
#include "util/strings.h"
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>
#include "com/coerce.h"
#include "frame/ansi.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "com/values.h"
#include "util/array_slots.h"
#include "util/text_codec.h"

namespace k10::util {

using namespace k10::frame;

namespace {

// The next tag of NewTag: process-wide, so that tags from different apartment threads never
// meet (atomic; the one mutable state of this file).
std::atomic<int32_t> gNextTag{0};

// The bytes of a one-dimensional array of numbers from index 1 to its upper bound.
std::vector<unsigned char> BytesFromOne(const VARIANT& arr) {
    std::vector<unsigned char> out;
    SAFEARRAY* sa = com::ArrayOf(arr);
    auto b = com::BoundsOf(sa);
    // An array that ends below index 1 has nothing to give and yields no bytes, before its rank is
    // looked at.
    if (!b || b->ub < b->lb || b->ub < 1) return out;
    if (sa->cDims != 1) RaiseError(qelErrBadCall);
    if (b->lb > 1) RaiseRuntime(9);
    const VARTYPE elem = com::ElementType(arr);
    CheckElementType(elem);
    const size_t n = static_cast<size_t>(b->ub);
    out.resize(n);
    com::ArrayData data(sa);
    // Steps over the elements below index 1: with a lower bound of -2 that is three elements of
    // cbElements bytes.
    const BYTE* first = data.base() + static_cast<long long>(1 - b->lb) * sa->cbElements;
    if (elem == VT_UI1) {
        std::memcpy(out.data(), first, n);
        return out;
    }
    // Other element types differ in size and layout from a byte, so each element is read as a
    // Variant and coerced.
    for (size_t i = 0; i < n; ++i) {
        Variant v = ReadSlot(first + i * sa->cbElements, elem);
        out[i] = com::Coerce(v.raw(), VT_UI1).raw().bVal;
    }
    return out;
}

}  // namespace

Variant StringToByteArray(std::wstring_view s, StringType type) {
    // Tested before the type, so an empty text with an unknown StringType raises no error.
    if (s.empty()) return com::UnallocatedArray(VT_UI1);
    if (type != qelSTAscii && type != qelSTAnsi && type != qelSTUnicode) RaiseError(qelErrBadCall);
    // The length counts bytes, not characters: "ab" takes 4 in UTF-16.
    com::SafeArray sa = com::NewVector(VT_UI1, 1, static_cast<long long>(EncodedLength(s, type)));
    {
        // The inner block ends the data access before the array is moved into the Variant.
        com::ArrayData data(sa.get());
        EncodeText(s, type, data.base());
    }
    return com::ToVariant(std::move(sa), VT_UI1);
}

std::wstring ByteArrayToString(const VARIANT& bytes, StringType type) {
    if (!com::IsArrayValue(bytes)) RaiseRuntime(13);
    if (com::IsEmptyArray(bytes)) return {};
    if (type != qelSTAscii && type != qelSTAnsi && type != qelSTUnicode) RaiseError(qelErrBadCall);
    const std::vector<unsigned char> b = BytesFromOne(bytes);
    return DecodeText(b.data(), b.size(), type);
}

std::wstring FinalizeString(std::wstring_view source, std::wstring_view finalString) {
    // The size test keeps the unsigned subtraction from wrapping. The comparison is
    // case-sensitive, and an empty finalString matches, so source comes back unchanged.
    if (source.size() >= finalString.size() && source.substr(source.size() - finalString.size()) == finalString)
        return std::wstring(source);
    std::wstring out;
    out.reserve(source.size() + finalString.size());
    out.append(source).append(finalString);
    return out;
}

std::wstring NewTag() {
    int32_t tag = gNextTag.load();
    do {
        // Checked on every pass, because a failed exchange reloads tag. The counter stops at
        // INT32_MAX instead of wrapping to tags already given, so the last tag is 2147483646.
        if (tag == INT32_MAX) RaiseRuntime(6);
    } while (!gNextTag.compare_exchange_weak(tag, tag + 1));
    return std::to_wstring(tag);
}

const com::EnumInfo& QelStringTypeEnum() {
    static const com::EnumInfo e{L"QelStringType", guids::kEnumQelStringType,

        {
            {L"qelSTAscii", qelSTAscii, L"One byte a character in the OEM (console) code page, such as 437 or 850"},
            {L"qelSTAnsi", qelSTAnsi, L"One byte a character in the system's ANSI code page"},
            {L"qelSTUnicode", qelSTUnicode, L"Two bytes a character, UTF-16 little-endian"},
        },
        L"Encodings of text as bytes (StringToByteArray, ByteArrayToString, QelVariant.StringType)"};
    return e;
}

}  // namespace k10::util
