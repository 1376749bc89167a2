// The list format's writer check: a choice of bare and enclosed items that reads back as the
// items where the plain join does not.
#include "util/listformat.h"
#include <algorithm>
#include <optional>

namespace k10::util::detail {

namespace {

bool HasBorder(std::wstring_view d) {
    for (size_t k = 1; k < d.size(); ++k)
        if (d.substr(0, k) == d.substr(d.size() - k)) return true;
    return false;
}

// Items that no choice of forms gives back: the only item empty, the delimiter inside one without
// quote strings, and a quote string of one character inside one where neither the delimiter nor
// the other quote string holds that character (the reader drops every occurrence of it).
bool BeyondTheFormat(const std::vector<std::wstring_view>& items, const ListFormat& f) {
    if (items.size() == 1 && items[0].empty()) return true;
    const std::wstring_view qb = f.quoteBegin, qe = f.quoteEnd;
    const bool quotes = !qb.empty() || !qe.empty();
    auto alwaysDropped = [&](std::wstring_view q, std::wstring_view other) {
        return q.size() == 1 && f.delimiter.find(q[0]) == std::wstring_view::npos &&
               (other == q || other.find(q[0]) == std::wstring_view::npos);
    };
    const bool dropsBegin = alwaysDropped(qb, qe), dropsEnd = alwaysDropped(qe, qb);
    for (std::wstring_view s : items) {
        if (!quotes && s.find(f.delimiter) != std::wstring_view::npos) return true;
        if ((dropsBegin && s.find(qb[0]) != std::wstring_view::npos) || (dropsEnd && s.find(qe[0]) != std::wstring_view::npos))
            return true;
    }
    return false;
}

// Reads the first `size` characters of text as the reader does when it arrives there at depth
// `depth` (splitBefore: after a delimiter). An item with a delimiter after it (text holds it and
// as much of what follows as the reader looks ahead) must split exactly there; the last item is
// the whole text. Gives the depth at the split (at the end for the last item) when the item read
// is s, else nothing.
std::optional<int64_t> ReadPiece(std::wstring_view text, size_t size, bool last, int64_t depth, bool splitBefore,
    std::wstring_view s, const ListFormat& f) {
    const std::wstring_view d = f.delimiter, qb = f.quoteBegin, qe = f.quoteEnd;
    const bool equalQuotes = qb == qe;
    bool justSplit = splitBefore, any = false;
    size_t k = 0, p = 0;
    auto take = [&](wchar_t c) {
        if (k >= s.size() || s[k] != c) return false;
        ++k;
        justSplit = false;
        any = true;
        return true;
    };
    while (p < text.size()) {
        if (!last && p > size) return std::nullopt;
        if (At(text, p, d)) {
            if (depth <= 0) {
                if (last || p != size || k != s.size()) return std::nullopt;
                return depth;
            }
            if (!take(text[p])) return std::nullopt;
            ++p;
            continue;
        }
        const bool isBegin = At(text, p, qb);
        if (isBegin || At(text, p, qe)) {
            if (!equalQuotes) depth += isBegin ? 1 : -1;
            else depth = depth <= 0 ? 1 : 0;
            justSplit = false;
            p += isBegin ? qb.size() : qe.size();
            continue;
        }
        if (!take(text[p])) return std::nullopt;
        ++p;
    }
    if (!last || k != s.size() || !(any || justSplit)) return std::nullopt;
    return depth;
}

bool ReadsBack(std::wstring_view text, const std::vector<std::wstring_view>& items, const ListFormat& f) {
    size_t k = 0;
    bool same = true;
    ReadList(text, f, [&](std::wstring_view s) {
        same = same && k < items.size() && items[k] == s;
        ++k;
    });
    return same && k == items.size();
}

void AppendPiece(std::wstring& out, std::wstring_view s, bool quoted, const ListFormat& f) {
    if (quoted) out.append(f.quoteBegin).append(s).append(f.quoteEnd);
    else out.append(s);
}

}  // namespace

bool PlainRuleSuffices(const ListFormat& f) {
    const std::wstring_view d = f.delimiter;
    if (d.empty()) return true;  // nothing reads it back: the plain join is the answer
    if (HasBorder(d)) return false;
    if (f.quoteBegin.empty() && f.quoteEnd.empty()) return true;
    auto apart = [&](std::wstring_view q) { return q.size() == 1 && d.find(q[0]) == std::wstring_view::npos; };
    return apart(f.quoteBegin) && apart(f.quoteEnd);
}

namespace {

// Chooses for every item, from the first on, the plain form or (allowSwitch) the other one,
// whichever reads back as the item from the depth the items before leave; the reader's look
// past an item's delimiter sees the later items in their forms so far. False when an item
// reads back in neither form.
bool ChooseForms(const std::vector<std::wstring_view>& items, const ListFormat& f, std::vector<char>& quoted, bool allowSwitch) {
    const size_t n = items.size(), d = f.delimiter.size();
    const size_t ahead = std::max({d, f.quoteBegin.size(), f.quoteEnd.size()}) - d;
    int64_t depth = 0;
    std::wstring window;
    for (size_t i = 0; i < n; ++i) {
        const std::wstring_view s = items[i];
        const bool last = i + 1 == n;
        auto read = [&](bool quote) {
            window.clear();
            AppendPiece(window, s, quote, f);
            const size_t size = window.size();
            if (!last) {
                window.append(f.delimiter);
                const size_t end = window.size() + ahead;
                for (size_t j = i + 1; j < n && window.size() < end; ++j) {
                    if (j > i + 1) window.append(f.delimiter);
                    AppendPiece(window, items[j].substr(0, ahead), quoted[j] != 0, f);
                }
                window.resize(std::min(window.size(), end));
            }
            return ReadPiece(window, size, last, depth, i > 0, s, f);
        };
        std::optional<int64_t> next = read(quoted[i] != 0);
        if (!next && allowSwitch && (next = read(quoted[i] == 0))) quoted[i] = !quoted[i];
        if (!next) return false;
        depth = *next;
    }
    return true;
}

}  // namespace

std::wstring CheckedList(const std::vector<std::wstring_view>& items, const ListFormat& f, std::wstring plain) {
    if (ReadsBack(plain, items, f) || BeyondTheFormat(items, f)) return plain;
    const size_t n = items.size();
    std::vector<char> quoted(n), before;
    for (size_t i = 0; i < n; ++i) quoted[i] = PlainQuoted(items[i], f);
    before = quoted;
    if (!ChooseForms(items, f, quoted, true)) return plain;
    // A quote string longer than the delimiter lets the reader look into the next item: when a
    // later item changed its form, the earlier choices are checked again against it.
    const bool looksAhead = std::max(f.quoteBegin.size(), f.quoteEnd.size()) > f.delimiter.size();
    if (looksAhead && quoted != before && !ChooseForms(items, f, quoted, false)) return plain;
    std::wstring out;
    out.reserve(plain.size() + n * (f.quoteBegin.size() + f.quoteEnd.size()));
    for (size_t i = 0; i < n; ++i) {
        if (i) out.append(f.delimiter);
        AppendPiece(out, items[i], quoted[i] != 0, f);
    }
    // Only a text that gives the items back replaces the plain one.
    return ReadsBack(out, items, f) ? out : plain;
}

}  // namespace k10::util::detail
