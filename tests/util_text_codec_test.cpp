// The text codec on plain bytes against the conversion defined code unit by code unit through
// the platform, and against the array functions and a buffer's text views that use it, over
// generated texts and byte strings. Run under both languages (OEM code page 437 or 850).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "support/dispatch.h"
#include "util/text_codec.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::test;
using util::StringType;

namespace {

using ByteString = std::vector<uint8_t>;

constexpr StringType kTypes[] = {util::qelSTAscii, util::qelSTAnsi, util::qelSTUnicode};

// Code units of every kind: NUL and controls, ASCII, Latin-1, characters some code pages hold
// and ones none holds, lone surrogate halves and a pair, the last code units.
constexpr wchar_t kUnits[] = {0x0000, 0x0009, 0x000D, 0x0041, 0x007A, 0x007E, 0x007F, 0x0080, 0x009F, 0x00A0, 0x00A4, 0x00C4,
    0x00E4, 0x00E9, 0x00F8, 0x00FF, 0x0152, 0x0192, 0x03A9, 0x2500, 0x20AC, 0x2122, 0xAC00, 0x4E2D, 0xD83D, 0xDE00, 0xFFFD,
    0xFFFF};

// A fixed pseudo-random sequence: the same texts in every run.
struct Generator {
    uint32_t state = 12345;
    uint32_t next(uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    }
};

std::vector<std::wstring> Texts() {
    Generator g;
    std::vector<std::wstring> out{L""};
    for (int i = 0; i < 300; ++i) {
        std::wstring s(g.next(24), L'\0');
        for (wchar_t& c : s) c = g.next(3) ? kUnits[g.next(std::size(kUnits))] : static_cast<wchar_t>(0x20 + g.next(0x5F));
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<ByteString> ByteStrings() {
    Generator g{777};
    std::vector<ByteString> out{{}, {0x41}};
    ByteString all(256);
    for (int b = 0; b < 256; ++b) all[b] = static_cast<uint8_t>(b);
    out.push_back(all);
    for (int i = 0; i < 300; ++i) {
        ByteString b(g.next(17));
        for (uint8_t& x : b) x = static_cast<uint8_t>(g.next(256));
        out.push_back(std::move(b));
    }
    return out;
}

// The conversion as defined: each code unit by itself to its first byte in the ANSI code page
// ('?' where there is none), that byte in the OEM code page for Ascii; UTF-16 low byte first.
ByteString Reference(std::wstring_view s, StringType type) {
    ByteString out;
    for (wchar_t c : s) {
        if (type == util::qelSTUnicode) {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            out.push_back(static_cast<uint8_t>(c >> 8));
            continue;
        }
        char buf[8];
        char b = WideCharToMultiByte(CP_ACP, 0, &c, 1, buf, sizeof buf, nullptr, nullptr) > 0 ? buf[0] : '?';
        if (type == util::qelSTAscii) CharToOemBuffA(&b, &b, 1);
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// And back: each byte by itself (through the ANSI code page from the OEM one for Ascii), each
// pair for Unicode.
std::wstring Reference(const ByteString& b, StringType type) {
    std::wstring out;
    if (type == util::qelSTUnicode) {
        for (size_t i = 0; i + 1 < b.size(); i += 2) out += static_cast<wchar_t>(b[i] | (b[i + 1] << 8));
        return out;
    }
    for (uint8_t x : b) {
        char c = static_cast<char>(x);
        if (type == util::qelSTAscii) OemToCharBuffA(&c, &c, 1);
        wchar_t w = L'?';
        if (MultiByteToWideChar(CP_ACP, 0, &c, 1, &w, 1) != 1) w = L'?';
        out += w;
    }
    return out;
}

ByteString BytesIn(const Variant& array) {
    ByteString out;
    for (const Variant& e : ElementsOf(array)) out.push_back(e.raw().bVal);
    return out;
}

Variant ArrayOf(const ByteString& b) {
    std::vector<Variant> v(b.begin(), b.end());
    return MakeArray(VT_UI1, 1, v);
}

TEST(TextCodec, EncodesAsDefinedAndAsTheArrayFunctionsAndBuffers) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> buffer = Create(L"QelVariant");
    const std::vector<std::wstring> texts = Texts();
    for (StringType type : kTypes) {
        Put(buffer.get(), L"StringType", Variant(int32_t{type}));
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::wstring& text = texts[i];
            SCOPED_TRACE(testing::Message() << "type " << type << ", text " << i);
            const ByteString bytes = util::EncodeText(text, type);
            ASSERT_EQ(bytes, Reference(text, type));
            ASSERT_EQ(util::EncodedLength(text, type), bytes.size());
            EXPECT_EQ(BytesIn(Call(g.get(), L"StringToByteArray", {Variant(text), Variant(int32_t{type})})), bytes);
            Put(buffer.get(), L"DataString", Variant(text));
            EXPECT_EQ(BytesIn(Call(buffer.get(), L"DataBytes")), bytes);
            // The same text spliced in as a range of the content: the bytes around it stay.
            Put(buffer.get(), L"RangeString", Variant(text), {Variant(int32_t{1}), Variant(int32_t{0})});
            ByteString twice = bytes;
            twice.insert(twice.end(), bytes.begin(), bytes.end());
            EXPECT_EQ(BytesIn(Call(buffer.get(), L"DataBytes")), twice);
        }
    }
}

TEST(TextCodec, DecodesAsDefinedAndAsTheArrayFunctionsAndBuffers) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> buffer = Create(L"QelVariant");
    const std::vector<ByteString> strings = ByteStrings();
    for (StringType type : kTypes) {
        Put(buffer.get(), L"StringType", Variant(int32_t{type}));
        for (size_t i = 0; i < strings.size(); ++i) {
            const ByteString& b = strings[i];
            SCOPED_TRACE(testing::Message() << "type " << type << ", bytes " << i);
            const std::wstring text = util::DecodeText(b.data(), b.size(), type);
            ASSERT_EQ(text, Reference(b, type));
            EXPECT_EQ(Str(Call(g.get(), L"ByteArrayToString", {ArrayOf(b), Variant(int32_t{type})})), text);
            Put(buffer.get(), L"DataBytes", ArrayOf(b));
            EXPECT_EQ(Str(Call(buffer.get(), L"DataString")), text);
            // Every stretch of whole characters reads as the same characters of the whole.
            const int32_t chars = static_cast<int32_t>(type == util::qelSTUnicode ? b.size() / 2 : b.size());
            for (int32_t start = 1; start <= chars; start += 3) {
                const int32_t length = (chars - start + 1) / 2;
                EXPECT_EQ(Str(Call(buffer.get(), L"RangeString", {Variant(start), Variant(length)})),
                    text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
            }
        }
    }
}

TEST(TextCodec, UnknownTypeIsABadCallExceptForNothing) {
    const auto bad = static_cast<StringType>(3);
    const uint8_t b = 65;
    EXPECT_TRUE(util::EncodeText(L"", bad).empty());
    EXPECT_TRUE(util::DecodeText(&b, 0, bad).empty());
    EXPECT_THROW(util::EncodeText(L"A", bad), com::Error);
    EXPECT_THROW(util::DecodeText(&b, 1, bad), com::Error);
}

}  // namespace
