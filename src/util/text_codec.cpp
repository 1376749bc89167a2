/*
 * Converts text to and from the bytes of a StringType. The vector form of EncodeText sizes its
 * buffer with EncodedLength and lets the pointer form fill it. For the one-byte types both
 * directions pass through ANSI bytes, so the OEM conversion comes last when encoding and first
 * when decoding.
 */
#include "util/text_codec.h"
#include <windows.h>
#include <cstring>
#include "frame/ansi.h"
#include "frame/errors.h"

namespace k10::util {

using namespace k10::frame;

namespace {
void CheckType(StringType type) {
    if (type != qelSTAscii && type != qelSTAnsi && type != qelSTUnicode) RaiseError(qelErrBadCall);
}
}  // namespace

size_t EncodedLength(std::wstring_view text, StringType type) { return type == qelSTUnicode ? 2 * text.size() : text.size(); }

void EncodeText(std::wstring_view text, StringType type, uint8_t* out) {
    if (text.empty()) return;
    CheckType(type);
    if (type == qelSTUnicode) {
        // The shifts fix the byte order whatever the machine's own: 0x20AC is written as AC 20.
        for (wchar_t c : text) {
            *out++ = static_cast<uint8_t>(c & 0xFF);
            *out++ = static_cast<uint8_t>(c >> 8);
        }
        return;
    }
    std::vector<char> bytes = ToAnsiBytes(text);
    // The A form of this call may convert in place, and it keeps the number of bytes.
    if (type == qelSTAscii) CharToOemBuffA(bytes.data(), bytes.data(), static_cast<DWORD>(bytes.size()));
    std::memcpy(out, bytes.data(), bytes.size());
}

std::vector<uint8_t> EncodeText(std::wstring_view text, StringType type) {
    if (text.empty()) return {};
    CheckType(type);
    std::vector<uint8_t> out(EncodedLength(text, type));
    EncodeText(text, type, out.data());
    return out;
}

std::wstring DecodeText(const uint8_t* bytes, size_t n, StringType type) {
    if (n == 0) return {};
    CheckType(type);
    if (type == qelSTUnicode) {
        // The division drops an odd last byte: n = 5 gives two characters and bytes[4] is never
        // read.
        std::wstring out(n / 2, L'\0');
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return out;
    }
    if (type == qelSTAnsi) return FromAnsiBytes({reinterpret_cast<const char*>(bytes), n});
    std::string chars(reinterpret_cast<const char*>(bytes), n);
    OemToCharBuffA(chars.data(), chars.data(), static_cast<DWORD>(chars.size()));
    return FromAnsiBytes(chars);
}

}  // namespace k10::util
