// List cases shared by the suites of the library and of the native build of the list format:
// the format written out plainly as the reference reader and writer, the table of texts with
// their items, and the writer's cases that do not read back or that it writes in other forms.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k10::test {

using Items = std::vector<std::wstring>;

struct Format {
    std::wstring d, qb, qe;
};

// The format as defined, written out plainly: the reference the library is held to.
inline bool At(const std::wstring& t, size_t p, const std::wstring& s) { return !s.empty() && t.compare(p, s.size(), s) == 0; }

inline Items ReferenceRead(const std::wstring& t, const Format& f) {
    Items items;
    std::wstring current;
    int depth = 0;
    bool justSplit = false;
    size_t p = 0;
    while (p < t.size()) {
        if (At(t, p, f.d)) {
            if (depth <= 0) {
                items.push_back(std::exchange(current, {}));
                justSplit = true;
                p += f.d.size();
            } else {
                current += t[p++];
                justSplit = false;
            }
        } else if (At(t, p, f.qb) || At(t, p, f.qe)) {
            const bool begin = At(t, p, f.qb);
            if (f.qb != f.qe) depth += begin ? 1 : -1;
            else depth = depth <= 0 ? 1 : 0;
            justSplit = false;
            p += begin ? f.qb.size() : f.qe.size();
        } else {
            current += t[p++];
            justSplit = false;
        }
    }
    if (!current.empty() || justSplit) items.push_back(current);
    return items;
}

inline std::wstring ReferenceWrite(const Items& items, const Format& f) {
    std::wstring out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += f.d;
        const std::wstring& s = items[i];
        const bool quoted = s.empty() || (f.d.empty() ? true : s.find(f.d) != std::wstring::npos);
        out += quoted ? f.qb + s + f.qe : s;
    }
    return out;
}

// Lists that no text gives back: the only item empty (unless its quote strings begin with the
// delimiter), an item holding the delimiter without quotes, an item holding a quote string of one
// character that the reader drops wherever it stands (neither the delimiter nor the other quote
// string holds it: there is no escape), and an empty delimiter. Some other lists have no such
// text either, in formats whose strings overlap (a delimiter that overlaps itself, one quote
// string only, quote strings that hold the delimiter or are part of it).
inline bool RoundTripDefined(const Items& items, const Format& f) {
    if (f.d.empty()) return false;
    if (items.size() == 1 && items[0].empty()) return ReferenceRead(f.qb + f.qe, f) == items;
    const bool quotes = !f.qb.empty() || !f.qe.empty();
    auto dropped = [&](const std::wstring& q, const std::wstring& other, const std::wstring& s) {
        if (q.size() != 1 || s.find(q) == std::wstring::npos || f.d.find(q) != std::wstring::npos) return false;
        return other == q || other.find(q) == std::wstring::npos;
    };
    for (const std::wstring& s : items) {
        if (dropped(f.qb, f.qe, s) || dropped(f.qe, f.qb, s)) return false;
        if (!quotes && s.find(f.d) != std::wstring::npos) return false;
    }
    return true;
}

// Whether some choice of bare and quoted items reads back: the writer keeps a plain text that
// does not read back only where none does (tried for short lists).
inline bool SomeFormReadsBack(const Items& items, const Format& f) {
    const size_t n = items.size();
    for (uint32_t mask = 0; mask < (1u << n); ++mask) {
        std::wstring t;
        for (size_t i = 0; i < n; ++i) {
            if (i) t += f.d;
            t += mask >> i & 1 ? f.qb + items[i] + f.qe : items[i];
        }
        if (ReferenceRead(t, f) == items) return true;
    }
    return false;
}

// The delimiters and quote pairs that the fuzzers pick from: equal and nesting quotes, several
// characters, a quote string alone.
inline const wchar_t* const kFuzzDelimiters[] = {L" ", L",", L";", L"\t", L"ab", L"--", L"aa", L"\r\n", L"|", L"'"};
inline const wchar_t* const kFuzzQuotes[][2] = {{L"", L""}, {L"'", L"'"}, {L"\"", L"\""}, {L"(", L")"}, {L"<<", L">>"},
    {L"[", L"]"}, {L"''", L"''"}, {L"'", L""}, {L"", L"'"}, {L"a", L"b"}, {L"|", L"|"}};
// The List keeps the delimiter apart from the quote strings; so do the fuzzers.
inline void KeepApart(Format& f) {
    if (f.d == f.qb || f.d == f.qe) f.d = L"\x00a7";
}

// One list text with its format and items. written: what the writer makes of the items when
// it is not the text itself; roundTrip: whether reading the written text gives the items.
struct Row {
    const wchar_t* text;
    const wchar_t* d;
    const wchar_t* qb;
    const wchar_t* qe;
    std::vector<std::wstring> items;
    const wchar_t* written;
    bool roundTrip;
};

inline const std::wstring kNul(1, L'\0');

inline const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {L"", L" ", L"", L"", {}, nullptr, true},
        {L"a", L" ", L"", L"", {L"a"}, nullptr, true},
        {L"a b", L" ", L"", L"", {L"a", L"b"}, nullptr, true},
        {L"a  b", L" ", L"", L"", {L"a", L"", L"b"}, nullptr, true},
        {L" ", L" ", L"", L"", {L"", L""}, nullptr, true},
        {L" a", L" ", L"", L"", {L"", L"a"}, nullptr, true},
        {L"a ", L" ", L"", L"", {L"a", L""}, nullptr, true},
        {L"  x  ", L",", L"", L"", {L"  x  "}, nullptr, true},
        {L"a, b,,c", L", ", L"", L"", {L"a", L"b,,c"}, nullptr, true},
        {L"a::b:::c", L"::", L"", L"", {L"a", L"b", L":c"}, nullptr, true},
        {L"'a b' c", L" ", L"'", L"'", {L"a b", L"c"}, nullptr, true},
        {L"x'y z'", L" ", L"'", L"'", {L"xy z"}, L"'xy z'", true},
        {L"'a b", L" ", L"'", L"'", {L"a b"}, L"'a b'", true},
        {L"(a (b) c) d", L" ", L"(", L")", {L"a b c", L"d"}, L"(a b c) d", true},
        {L")a b", L" ", L"(", L")", {L"a", L"b"}, L"a b", true},
        {L")a (b c", L" ", L"(", L")", {L"a", L"b", L"c"}, L"a b c", true},
        {L")(a b) c", L" ", L"(", L")", {L"a", L"b", L"c"}, L"a b c", true},
        {L"<<a b>> c", L" ", L"<<", L">>", {L"a b", L"c"}, nullptr, true},
        {L"a '' b", L" ", L"'", L"'", {L"a", L"", L"b"}, nullptr, true},
        {L"a ''", L" ", L"'", L"'", {L"a"}, L"a", true},
        // An empty last item after quote strings is written bare: its quotes would clear the split.
        {L"a ", L" ", L"'", L"'", {L"a", L""}, nullptr, true},
        {L"a;", L";", L"\"", L"\"", {L"a", L""}, nullptr, true},
        {L"a;\"\";", L";", L"\"", L"\"", {L"a", L"", L""}, nullptr, true},
        {L"\"\";", L";", L"\"", L"\"", {L"", L""}, nullptr, true},
        {L"a,(b,c),", L",", L"(", L")", {L"a", L"b,c", L""}, nullptr, true},
        {L"''", L" ", L"'", L"'", {}, L"", true},
        {L"A;b;B", L"b", L"", L"", {L"A;", L";B"}, nullptr, true},
        {L"\"C:\\Program Files\\x.exe\" /q", L" ", L"\"", L"\"", {L"C:\\Program Files\\x.exe", L"/q"}, nullptr, true},
        // Quote strings that occur inside items do not survive the trip.
        {L"it's", L" ", L"'", L"'", {L"its"}, L"its", true},
        // The delimiter inside quotes is taken one character at a time.
        {L"'a::b'::c", L"::", L"'", L"'", {L"a::b", L"c"}, nullptr, true},
        // The directory and file names of a multiple selection.
        {L"C:\\dir\0a.txt\0b.txt", L"\0", L"", L"", {L"C:\\dir", L"a.txt", L"b.txt"}, nullptr, true},
    };
    return rows;
}

// A text with explicit length (rows may hold the character 0).
inline std::wstring T(const wchar_t* s, bool nulDelimited) {
    if (!nulDelimited) return s;
    return std::wstring(L"C:\\dir") + kNul + L"a.txt" + kNul + L"b.txt";
}

// Items written with the delimiter " " that do not read back as they are.
struct UnreadableWrite {
    std::vector<std::wstring> items;
    const wchar_t *qb, *qe, *written;
    std::vector<std::wstring> readBack;
};

inline const std::vector<UnreadableWrite>& UnreadableWrites() {
    static const std::vector<UnreadableWrite> cases = {
        {{L""}, L"", L"", L"", {}},
        {{L""}, L"'", L"'", L"''", {}},
        {{L"a b", L"c"}, L"", L"", L"a b c", {L"a", L"b", L"c"}},
        {{L"a'b", L"c"}, L"'", L"'", L"a'b c", {L"ab c"}},
    };
    return cases;
}

// Cases the fuzzing found: the plain text would be misread, so the item is quoted or an empty
// one written bare; where no choice of forms reads back (readsBack false) the plain text is
// written all the same. The last rows read back as they are and keep their text.
struct MisreadCase {
    Format f;
    Items items;
    const wchar_t* written;
    bool readsBack = true;
};

inline const std::vector<MisreadCase>& MisreadCases() {
    static const std::vector<MisreadCase> cases = {
        {{L"aa", L"'", L"'"}, {L"xa", L"y"}, L"'xa'aay"},
        {{L"--", L"(", L")"}, {L"a-", L"b", L"c-"}, L"(a-)--b--c-"},
        {{L"aa", L"", L""}, {L"xa", L"y"}, L"xaaay", false},  // no quotes to enclose it in
        {{L" ", L"'", L""}, {L"a", L"", L"b"}, L"a  b"},      // one quote string: the empty item bare
        {{L" ", L"'", L""}, {L"a", L""}, L"a "},
        {{L" ", L"'", L""}, {L"a b", L"c"}, L"'a b c", false},  // the quoted stretch would never close
        {{L" ", L"", L"'"}, {L"a b"}, L"a b'", false},
        {{L",", L"[", L",]"}, {L"a", L"", L"b"}, L"a,,b"},            // the closing quote starts with the delimiter
        {{L" ", L"< ", L" >"}, {L"a b", L"c"}, L"< a b > c", false},  // the closing quote holds the delimiter
        {{L",", L"[", L",]"}, {L"a,b", L"c"}, L"[a,b,],c", false},
        {{L"aba", L"ba", L"ba"}, {L"xb", L"y"}, L"baxbbaabay"},  // the item's end and the delimiter open a quote
        {{L" ", L"[", L"aba"}, {L"x ab"}, L"[x ababa", false},   // the item's end and the closing quote close early
        {{L"aa", L"'", L"'"}, {L"y", L"xa"}, L"yaaxa"},
        {{L" ", L"'", L""}, {L"c", L"a b"}, L"c 'a b"},
        {{L"ab", L"a", L"b"}, {L"x", L"y"}, L"xaby"},
        // Delimiters inside quotes give the items their characters: the reader splits elsewhere
        // than between the pieces written.
        {{L"ab", L"a", L"b"}, {L"aaa", L"", L""}, L"aaaababababab"},
        {{L"ab", L"a", L"b"}, {L"", L"a", L""}, L"abaabab"},
    };
    return cases;
}

}  // namespace k10::test
