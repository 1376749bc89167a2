// The list format's writer check: a choice of bare and enclosed items that reads back as the
// items where the plain join does not.
#include "util/listformat.h"
#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace k10::util::detail {

namespace {

bool HasBorder(std::wstring_view d) {
    for (size_t k = 1; k < d.size(); ++k)
        if (d.substr(0, k) == d.substr(d.size() - k)) return true;
    return false;
}

// Items with quote strings that no choice of forms other than the plain one gives back: the only
// item empty (the empty text gives no item), and a quote string of one character inside one
// where neither the delimiter nor the other quote string holds that character (the reader drops
// every occurrence of it).
bool BeyondTheFormat(const std::vector<std::wstring_view>& items, const ListFormat& f) {
    if (items.size() == 1 && items[0].empty()) return true;
    const std::wstring_view qb = f.quoteBegin, qe = f.quoteEnd;
    auto alwaysDropped = [&](std::wstring_view q, std::wstring_view other) {
        return q.size() == 1 && f.delimiter.find(q[0]) == std::wstring_view::npos &&
               (other == q || other.find(q[0]) == std::wstring_view::npos);
    };
    const bool dropsBegin = alwaysDropped(qb, qe), dropsEnd = alwaysDropped(qe, qb);
    if (!dropsBegin && !dropsEnd) return false;
    for (std::wstring_view s : items)
        if ((dropsBegin && s.find(qb[0]) != std::wstring_view::npos) || (dropsEnd && s.find(qe[0]) != std::wstring_view::npos))
            return true;
    return false;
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
    if (HasBorder(d)) return false;
    if (f.quoteBegin.empty() && f.quoteEnd.empty()) return true;
    auto apart = [&](std::wstring_view q) { return q.size() == 1 && d.find(q[0]) == std::wstring_view::npos; };
    return apart(f.quoteBegin) && apart(f.quoteEnd);
}

namespace {

// Searches a choice of forms, the plain form or the other one for every item, under which the
// text reads back as the items: the reader is run on the text as it is written, piece by piece,
// each piece in both forms, and equal reader states are followed once. A state is what the reader
// has read of the items (item j, its first k characters), its depth and just-split flag, and the
// characters it has not looked at yet (fewer than the longest of the delimiter and the quote
// strings: what it does there depends on the piece that follows). The plain forms come first;
// the search gives up after an amount of reading in proportion to the text.
class FormSearch {
public:
    FormSearch(const std::vector<std::wstring_view>& items, const ListFormat& f, size_t textSize) : items_(items), f_(f) {
        look_ = std::max({f.delimiter.size(), f.quoteBegin.size(), f.quoteEnd.size()});
        work_ = 16 * (textSize + items.size() * (f.quoteBegin.size() + f.quoteEnd.size())) + 4096;
    }

    // The forms (true: enclosed in the quote strings), or nothing when none reads back or the
    // search gave up.
    std::optional<std::vector<char>> Run() {
        const size_t n = items_.size();
        std::vector<std::vector<Step>> layers(n + 1);
        layers[0].push_back({});
        std::set<std::tuple<std::wstring, size_t, size_t, int64_t, bool>> seen;
        std::wstring piece;
        for (size_t i = 0; i < n; ++i) {
            const bool last = i + 1 == n, plain = PlainQuoted(items_[i], f_);
            seen.clear();
            for (size_t from = 0; from < layers[i].size(); ++from) {
                for (const bool quote : {plain, !plain}) {
                    piece.clear();
                    if (i) piece.append(f_.delimiter);
                    AppendPiece(piece, items_[i], quote, f_);
                    Step next = layers[i][from];
                    if (next.tail.size() + piece.size() > work_) return std::nullopt;
                    work_ -= next.tail.size() + piece.size();
                    if (!Read(next, piece, last)) continue;
                    if (!seen.emplace(next.tail, next.j, next.k, next.depth, next.justSplit).second) continue;
                    next.from = from;
                    next.quoted = quote;
                    layers[i + 1].push_back(std::move(next));
                }
            }
            if (layers[i + 1].empty()) return std::nullopt;
        }
        std::vector<char> quoted(n);
        for (size_t i = n, at = 0; i > 0; --i) {
            quoted[i - 1] = layers[i][at].quoted;
            at = layers[i][at].from;
        }
        return quoted;
    }

private:
    struct Step {
        std::wstring tail;  // not looked at yet
        size_t j = 0, k = 0;
        int64_t depth = 0;
        bool justSplit = false;
        size_t from = 0;      // the state before the last piece
        bool quoted = false;  // the form of the last piece
    };

    // Reads text on from the state, as far as what follows cannot change it (to the end with
    // end); false as soon as the reading departs from the items, or when at the end it did not
    // give them all.
    bool Read(Step& s, std::wstring_view text, bool end) const {
        const std::wstring_view d = f_.delimiter, qb = f_.quoteBegin, qe = f_.quoteEnd;
        const size_t n = items_.size();
        const std::wstring t = s.tail + std::wstring(text);
        auto take = [&](wchar_t c) {
            if (s.j >= n || s.k >= items_[s.j].size() || items_[s.j][s.k] != c) return false;
            ++s.k;
            s.justSplit = false;
            return true;
        };
        size_t p = 0;
        while (p < t.size() && (end || t.size() - p >= look_)) {
            if (At(t, p, d)) {
                if (s.depth <= 0) {
                    if (s.j >= n || s.k != items_[s.j].size()) return false;
                    ++s.j;
                    s.k = 0;
                    s.justSplit = true;
                    p += d.size();
                } else {
                    if (!take(t[p])) return false;
                    ++p;
                }
                continue;
            }
            const bool isBegin = At(t, p, qb);
            if (isBegin || At(t, p, qe)) {
                if (qb != qe) s.depth += isBegin ? 1 : -1;
                else s.depth = s.depth <= 0 ? 1 : 0;
                s.justSplit = false;
                p += isBegin ? qb.size() : qe.size();
                continue;
            }
            if (!take(t[p])) return false;
            ++p;
        }
        s.tail = t.substr(p);
        if (!end) return true;
        if (s.k > 0 || s.justSplit) return s.j + 1 == n && s.k == items_[s.j].size();
        return s.j == n;
    }

    const std::vector<std::wstring_view>& items_;
    const ListFormat& f_;
    size_t look_ = 1, work_ = 0;
};

std::wstring Joined(const std::vector<std::wstring_view>& items, const std::vector<char>& quoted, const ListFormat& f) {
    std::wstring out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out.append(f.delimiter);
        AppendPiece(out, items[i], quoted[i] != 0, f);
    }
    return out;
}

}  // namespace

std::wstring CheckedList(const std::vector<std::wstring_view>& items, const ListFormat& f, std::wstring plain) {
    // Without quote strings both forms are the same.
    if (ReadsBack(plain, items, f) || BeyondTheFormat(items, f) || (f.quoteBegin.empty() && f.quoteEnd.empty())) return plain;
    if (items.size() > 1 && items.back().empty()) {
        // The usual case: the plain text with its empty last item bare.
        std::wstring_view bare(plain.data(), plain.size() - f.quoteBegin.size() - f.quoteEnd.size());
        if (ReadsBack(bare, items, f)) return std::wstring(bare);
    }
    std::optional<std::vector<char>> quoted = FormSearch(items, f, plain.size()).Run();
    if (!quoted) return plain;
    // Only a text that gives the items back replaces the plain one.
    std::wstring out = Joined(items, *quoted, f);
    return ReadsBack(out, items, f) ? out : plain;
}

}  // namespace k10::util::detail
