// The delimited-list text format: the reader and the writer.
#pragma once
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace k10::util {

struct ListFormat {
    std::wstring_view delimiter = L" ";
    std::wstring_view quoteBegin;
    std::wstring_view quoteEnd;
};

// Splits text into items, calling item(std::wstring_view) for each in order. The view is valid
// only during the call. The delimiter must not be empty.
template <class Sink>
void ReadList(std::wstring_view text, const ListFormat& f, Sink&& item);

// The items of text.
std::vector<std::wstring> ReadListItems(std::wstring_view text, const ListFormat& f);

// Joins items with the delimiter, an item that is empty or contains the delimiter enclosed in
// the quote strings (the plain form). Where that text would not read back as the items and
// another choice of bare and enclosed items does, that choice is written: an item enclosed whose
// end and the delimiter after it would read as an earlier delimiter, an empty item bare where its
// quotes would clear the split before it. Where no choice reads back (as a rule: a quote string
// inside an item, the only item empty, the delimiter inside an item without quote strings, a
// quoted stretch that never closes, an empty delimiter) the plain form stands.
// Items are read through get(i) for i in [0, n).
template <class Get>
std::wstring WriteList(size_t n, Get&& get, const ListFormat& f);

// ---- implementation

namespace detail {
inline bool At(std::wstring_view t, size_t p, std::wstring_view s) {
    return !s.empty() && t.size() - p >= s.size() && t.compare(p, s.size(), s) == 0;
}
}  // namespace detail

template <class Sink>
void ReadList(std::wstring_view t, const ListFormat& f, Sink&& item) {
    const std::wstring_view d = f.delimiter, qb = f.quoteBegin, qe = f.quoteEnd;
    const bool equalQuotes = qb == qe;
    // Characters that may start a delimiter or a quote; every other one is plain text.
    const wchar_t c0 = d[0];
    const wchar_t c1 = qb.empty() ? c0 : qb[0];
    const wchar_t c2 = qe.empty() ? c0 : qe[0];
    const wchar_t* const base = t.data();
    const size_t n = t.size();
    if (qb.empty() && qe.empty() && d.size() == 1) {
        // No quoting: every delimiter splits.
        const wchar_t* p = base;
        const wchar_t* const end = base + n;
        if (n == 0) return;
        for (;;) {
            const wchar_t* q = std::wmemchr(p, c0, static_cast<size_t>(end - p));
            if (!q) {
                item(std::wstring_view(p, static_cast<size_t>(end - p)));
                return;
            }
            item(std::wstring_view(p, static_cast<size_t>(q - p)));
            p = q + 1;
        }
    }

    std::wstring pieces;  // the current item when quotes were dropped from it
    bool pieced = false;
    size_t runStart = 0;  // start of the current item's text not yet in pieces
    int32_t depth = 0;
    bool justSplit = false;
    size_t p = 0;
    auto flushRun = [&](size_t end) {
        pieces.append(base + runStart, end - runStart);
        pieced = true;
    };
    while (p < n) {
        size_t q = p;
        while (q < n && base[q] != c0 && base[q] != c1 && base[q] != c2) ++q;
        if (q > p) justSplit = false;
        p = q;
        if (p >= n) break;
        if (detail::At(t, p, d)) {
            if (depth <= 0) {
                if (pieced) {
                    flushRun(p);
                    item(std::wstring_view(pieces));
                    pieces.clear();
                    pieced = false;
                } else {
                    item(std::wstring_view(base + runStart, p - runStart));
                }
                justSplit = true;
                p += d.size();
                runStart = p;
            } else {
                justSplit = false;
                ++p;
            }
            continue;
        }
        const bool isBegin = detail::At(t, p, qb);
        if (isBegin || detail::At(t, p, qe)) {
            if (!equalQuotes) depth += isBegin ? 1 : -1;  // cannot overflow: one per character
            else depth = depth <= 0 ? 1 : 0;
            flushRun(p);
            justSplit = false;
            p += isBegin ? qb.size() : qe.size();
            runStart = p;
            continue;
        }
        justSplit = false;
        ++p;
    }
    const size_t tail = n - runStart;
    if (pieced) {
        flushRun(n);
        if (!pieces.empty() || justSplit) item(std::wstring_view(pieces));
    } else if (tail > 0 || justSplit) {
        item(std::wstring_view(base + runStart, tail));
    }
}

namespace detail {
// Whether an item is enclosed in the quote strings by the plain rule.
inline bool PlainQuoted(std::wstring_view s, const ListFormat& f) {
    return s.empty() || s.find(f.delimiter) != std::wstring_view::npos;
}
// Whether the plain join reads back wherever any choice of forms does, so that it needs no check
// (a delimiter that cannot overlap itself; quotes absent, or one character each that the
// delimiter does not hold), apart from an empty last item after quote strings.
bool PlainRuleSuffices(const ListFormat& f);
// The plain join when it reads back, else the items in a choice of forms that does; the plain
// join again when none does.
std::wstring CheckedList(const std::vector<std::wstring_view>& items, const ListFormat& f, std::wstring plain);
}  // namespace detail

template <class Get>
std::wstring WriteList(size_t n, Get&& get, const ListFormat& f) {
    size_t total = n ? (n - 1) * f.delimiter.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        std::wstring_view s = get(i);
        total += s.size() + (detail::PlainQuoted(s, f) ? f.quoteBegin.size() + f.quoteEnd.size() : 0);
    }
    std::wstring out;
    out.reserve(total);
    for (size_t i = 0; i < n; ++i) {
        if (i) out.append(f.delimiter);
        std::wstring_view s = get(i);
        if (detail::PlainQuoted(s, f)) out.append(f.quoteBegin).append(s).append(f.quoteEnd);
        else out.append(s);
    }
    if (f.delimiter.empty()) return out;  // nothing reads it back: the plain join is the answer
    // With quote strings, an empty last item reads back only bare (its quotes clear the split).
    const bool emptyLast = n > 1 && get(n - 1).empty() && !(f.quoteBegin.empty() && f.quoteEnd.empty());
    if (!emptyLast && detail::PlainRuleSuffices(f)) return out;
    std::vector<std::wstring_view> items;
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.push_back(get(i));
    return detail::CheckedList(items, f, std::move(out));
}

}  // namespace k10::util
