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

// Items with quote strings that no choice of forms gives back: the only item empty, and a quote
// string of one character inside one where neither the delimiter nor the other quote string
// holds that character (the reader drops every occurrence of it).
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
    if (HasBorder(d)) return false;
    if (f.quoteBegin.empty() && f.quoteEnd.empty()) return true;
    auto apart = [&](std::wstring_view q) { return q.size() == 1 && d.find(q[0]) == std::wstring_view::npos; };
    return apart(f.quoteBegin) && apart(f.quoteEnd);
}

namespace {

// Searches a choice of forms, the plain form or the other one for every item, under which the
// text reads back as the items. Reading item i back depends on the depth the items before leave
// and, where a quote string is longer than the delimiter, on the few characters past its
// delimiter that the reader looks at: the search goes from item to item over those states, the
// plain forms first, and gives up after a number of steps in proportion to the items.
class FormSearch {
public:
    FormSearch(const std::vector<std::wstring_view>& items, const ListFormat& f) : items_(items), f_(f) {
        const size_t d = f.delimiter.size();
        ahead_ = std::max({d, f.quoteBegin.size(), f.quoteEnd.size()}) - d;
        for (std::wstring_view s : items) plain_.push_back(PlainQuoted(s, f));
        aheads_.resize(items.size());
        steps_ = 16 * items.size() + 1024;
    }

    // The forms (true: enclosed in the quote strings), or nothing when none reads back or the
    // search gave up.
    std::optional<std::vector<char>> Run() {
        const size_t n = items_.size();
        std::vector<std::vector<State>> layers(n + 1);
        layers[0].push_back({0, {}, 0, 0});
        std::wstring window;
        for (size_t i = 0; i < n; ++i) {
            const bool last = i + 1 == n;
            for (size_t k = 0; k < layers[i].size(); ++k) {
                const State& from = layers[i][k];
                for (const bool quote : {plain_[i] != 0, plain_[i] == 0}) {
                    window.clear();
                    AppendPiece(window, items_[i], quote, f_);
                    const size_t size = window.size();
                    if (!last) window.append(f_.delimiter);
                    // The characters the item before looked at must be those written here.
                    if (!Agree(window, from.ahead) || (last && from.ahead.size() > window.size())) continue;
                    const std::wstring rest =
                        from.ahead.size() > window.size() ? from.ahead.substr(window.size()) : std::wstring();
                    const size_t fixed = window.size();
                    const std::vector<std::wstring>* aheads = last ? &kNone : Aheads(i + 1);
                    if (!aheads) return std::nullopt;
                    for (const std::wstring& next : *aheads) {
                        if (!Agree(next, rest)) continue;
                        if (steps_ == 0) return std::nullopt;
                        --steps_;
                        window.resize(fixed);
                        window.append(next);
                        std::optional<int64_t> depth = ReadPiece(window, size, last, from.depth, i > 0, items_[i], f_);
                        if (!depth) continue;
                        const std::wstring& seen = next.size() >= rest.size() ? next : rest;
                        auto& to = layers[i + 1];
                        if (std::none_of(to.begin(), to.end(),
                                [&](const State& s) { return s.depth == *depth && s.ahead == seen; }))
                            to.push_back({*depth, seen, k, quote});
                    }
                }
            }
            if (layers[i + 1].empty()) return std::nullopt;
        }
        std::vector<char> quoted(n);
        for (size_t i = n, k = 0; i > 0; --i) {
            quoted[i - 1] = layers[i][k].quoted;
            k = layers[i][k].from;
        }
        return quoted;
    }

private:
    struct State {
        int64_t depth;       // at the split before the item
        std::wstring ahead;  // the characters from the item on that the items before looked at
        size_t from;         // the state of the item before
        char quoted;         // the form of the item before
    };
    inline static const std::vector<std::wstring> kNone{std::wstring()};

    // Whether two texts that both start at one place can be the same text.
    static bool Agree(std::wstring_view a, std::wstring_view b) {
        const size_t k = std::min(a.size(), b.size());
        return a.substr(0, k) == b.substr(0, k);
    }

    // The first characters (up to ahead_) of the text from item j on, in every choice of forms;
    // null when the steps ran out.
    const std::vector<std::wstring>* Aheads(size_t j) {
        if (ahead_ == 0) return &kNone;
        std::vector<std::wstring>& out = aheads_[j];
        if (!out.empty()) return &out;
        std::vector<std::pair<std::wstring, size_t>> open{{std::wstring(), j}};
        while (!open.empty()) {
            if (steps_ == 0) return nullptr;
            --steps_;
            auto [text, next] = std::move(open.back());
            open.pop_back();
            if (text.size() >= ahead_ || next == items_.size()) {
                text.resize(std::min(text.size(), ahead_));
                if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
                continue;
            }
            // The other form is pushed first, so that the plain one comes out first.
            for (const bool quote : {plain_[next] == 0, plain_[next] != 0}) {
                std::wstring t = text;
                if (next > j) t.append(f_.delimiter);
                AppendPiece(t, items_[next].substr(0, ahead_), quote, f_);
                open.emplace_back(std::move(t), next + 1);
            }
        }
        return &out;
    }

    const std::vector<std::wstring_view>& items_;
    const ListFormat& f_;
    size_t ahead_ = 0, steps_ = 0;
    std::vector<char> plain_;
    std::vector<std::vector<std::wstring>> aheads_;
};

std::wstring Joined(const std::vector<std::wstring_view>& items, const std::vector<char>& quoted, const ListFormat& f) {
    std::wstring out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out.append(f.delimiter);
        AppendPiece(out, items[i], quoted[i] != 0, f);
    }
    return out;
}

// Where quote strings are parts of the delimiter, the reader can split elsewhere than between
// the written items (delimiters inside quotes give it characters), which the search above does
// not follow: a short list has every choice of forms read in full, within a bound on the work.
std::optional<std::wstring> EveryChoice(const std::vector<std::wstring_view>& items, const ListFormat& f, size_t longest) {
    const size_t n = items.size();
    constexpr size_t kWork = size_t{1} << 22;
    if (n >= 16 || longest >= kWork >> n) return std::nullopt;
    std::vector<char> plain(n), quoted(n);
    for (size_t i = 0; i < n; ++i) plain[i] = PlainQuoted(items[i], f);
    for (uint32_t change = 1; change < (uint32_t{1} << n); ++change) {
        for (size_t i = 0; i < n; ++i) quoted[i] = plain[i] ^ static_cast<char>(change >> i & 1);
        std::wstring text = Joined(items, quoted, f);
        if (ReadsBack(text, items, f)) return text;
    }
    return std::nullopt;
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
    if (std::optional<std::vector<char>> quoted = FormSearch(items, f).Run()) {
        // Only a text that gives the items back replaces the plain one.
        std::wstring out = Joined(items, *quoted, f);
        if (ReadsBack(out, items, f)) return out;
    }
    const size_t longest = plain.size() + items.size() * (f.quoteBegin.size() + f.quoteEnd.size());
    return EveryChoice(items, f, longest).value_or(std::move(plain));
}

}  // namespace k10::util::detail
