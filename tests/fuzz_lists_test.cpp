// Seeded fuzzing of the delimited-list reader and writer: random texts, delimiters and quote
// pairs (equal, nesting, several characters, NULs) read as the format defines, items written
// and read back, and the List class agreeing with the functions.
#include <windows.h>
#include <oleauto.h>
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "frame/library.h"
#include "fuzz_support.h"
#include "fuzz_watchdog.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

using Items = std::vector<std::wstring>;

struct Format {
    std::wstring d, qb, qe;
};

// The format as defined, written out plainly: the reference the library is held to.
bool At(const std::wstring& t, size_t p, const std::wstring& s) { return !s.empty() && t.compare(p, s.size(), s) == 0; }

Items ReferenceRead(const std::wstring& t, const Format& f) {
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

std::wstring ReferenceWrite(const Items& items, const Format& f) {
    std::wstring out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += f.d;
        const std::wstring& s = items[i];
        const bool quoted = s.empty() || (f.d.empty() ? true : s.find(f.d) != std::wstring::npos);
        out += quoted ? f.qb + s + f.qe : s;
    }
    return out;
}

// The round trip gives the items back except where no text can: an item holding a quote string
// (there is no escape), the only item empty, an empty last item after quote strings, an item
// holding the delimiter without quotes, and an empty delimiter. Elsewhere the writer gives a
// text that reads back or refuses the items.
bool RoundTripDefined(const Items& items, const Format& f) {
    if (f.d.empty()) return false;
    if (items.size() == 1 && items[0].empty()) return false;
    const bool quotes = !f.qb.empty() || !f.qe.empty();
    if (quotes && items.size() >= 2 && items.back().empty()) return false;
    for (const std::wstring& s : items) {
        if ((!f.qb.empty() && s.find(f.qb) != std::wstring::npos) || (!f.qe.empty() && s.find(f.qe) != std::wstring::npos))
            return false;
        if (!quotes && s.find(f.d) != std::wstring::npos) return false;
    }
    return true;
}

// Whether some choice of bare and quoted items reads back: the writer may refuse only where
// none does (tried for short lists).
bool SomeFormReadsBack(const Items& items, const Format& f) {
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

Variant StringArray(const Items& items) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        LONG at = static_cast<LONG>(i + 1);
        BSTR b = SysAllocStringLen(items[i].data(), static_cast<UINT>(items[i].size()));
        SafeArrayPutElement(sa, &at, b);
        SysFreeString(b);
    }
    return Variant::array(sa, VT_BSTR);
}

Items ItemsOf(const Variant& v) {
    Items out;
    if (!(v.vt() & VT_ARRAY)) return out;
    SAFEARRAY* sa = v.raw().parray;
    LONG lb = 0, ub = -1;
    if (!sa || SafeArrayGetLBound(sa, 1, &lb) != S_OK || SafeArrayGetUBound(sa, 1, &ub) != S_OK) return out;
    for (LONG i = lb; i <= ub; ++i) {
        BSTR b = nullptr;
        SafeArrayGetElement(sa, &i, &b);
        out.emplace_back(b ? b : L"", b ? SysStringLen(b) : 0);
        SysFreeString(b);
    }
    return out;
}

std::string ShownItems(const Items& items) {
    std::string s = "{";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? ", \"" : "\"") + Shown(items[i]) + "\"";
    return s + "}";
}

std::string ShownFormat(const Format& f) {
    return "delimiter \"" + Shown(f.d) + "\", quotes \"" + Shown(f.qb) + "\" \"" + Shown(f.qe) + "\"";
}

class ListGenerator {
public:
    explicit ListGenerator(Rng& rng) : rng_(rng) {}

    Format format() {
        static const wchar_t* const kDelims[] = {L" ", L",", L";", L"\t", L"ab", L"--", L"aa", L"\r\n", L"|", L"'"};
        static const wchar_t* const kQuotes[][2] = {{L"", L""}, {L"'", L"'"}, {L"\"", L"\""}, {L"(", L")"}, {L"<<", L">>"},
            {L"[", L"]"}, {L"''", L"''"}, {L"'", L""}, {L"", L"'"}, {L"a", L"b"}, {L"|", L"|"}};
        Format f;
        if (rng_.chance(8)) f.d = std::wstring(1, L'\0');
        else f.d = rng_.pick(kDelims);
        auto& q = rng_.pick(kQuotes);
        f.qb = q[0];
        f.qe = q[1];
        if (f.d == f.qb || f.d == f.qe) f.d = L"\x00a7";  // the List keeps them apart; so do we
        return f;
    }

    // Characters that matter to the format: its own strings, their parts, NULs.
    std::wstring text(const Format& f, size_t longest, bool quotes = true) {
        std::wstring s;
        size_t n = rng_.below(static_cast<uint32_t>(longest));
        while (s.size() < n) {
            switch (rng_.below(8)) {
            case 0: s += f.d; break;
            case 1: s += quotes ? f.qb : f.d; break;
            case 2: s += quotes ? f.qe : L"x"; break;
            case 3: s += L'\0'; break;
            default: s += rng_.pick(L"ab '\"()<>[]|;,-x\t\x00e4\x4e2d"); break;
            }
        }
        return s;
    }

    Items items(const Format& f) {
        Items out(rng_.below(rng_.chance(90) ? 6 : 40));
        for (auto& s : out)
            if (!rng_.chance(20)) s = text(f, 10, rng_.chance(30));
        return out;
    }

private:
    Rng& rng_;
};

class ListFuzz : public testing::Test {
protected:
    void SetUp() override { g = Create(L"Global"); }
    void TearDown() override {
        g.reset();
        frame::UnloadLibrary();
    }
    Outcome read(const std::wstring& text, const Format& f) {
        return TryCall(g.get(), L"ListToStringArray", {Variant(text), Variant(f.d), Variant(f.qb), Variant(f.qe)});
    }
    Outcome write(const Items& items, const Format& f) {
        return TryCall(g.get(), L"StringArrayToList", {StringArray(items), Variant(f.d), Variant(f.qb), Variant(f.qe)});
    }
    Ptr<IDispatch> g;
};

}  // namespace

TEST_F(ListFuzz, RandomTextsReadAsTheFormatDefines) {
    const uint64_t seed = FuzzSeed(7771);
    Rng rng(seed);
    ListGenerator gen(rng);
    Watchdog watchdog(std::chrono::seconds(60));
    constexpr long kCases = 200000;
    long failures = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        Format f = gen.format();
        std::wstring text = gen.text(f, rng.chance(95) ? 30 : 2000);
        watchdog.begin(Shown(text));
        Outcome o = read(text, f);
        Items expected = ReferenceRead(text, f);
        if (!o.ok() || ItemsOf(o.value) != expected) {
            ++failures;
            ADD_FAILURE() << "case " << i << " of seed " << seed << ", " << ShownFormat(f) << "\n  text: \"" << Shown(text)
                          << "\"\n  read: " << (o.ok() ? ShownItems(ItemsOf(o.value)) : Shown(o.description))
                          << "\n  expected: " << ShownItems(expected);
        }
    }
    std::printf("fuzz lists: seed %llu, %ld texts read, %ld failures\n", static_cast<unsigned long long>(seed), kCases, failures);
}

// A list whose plain text reads back is written exactly so; any other either reads back or is
// refused with qelErrBadParam, and only when no choice of quoted items would read back.
TEST_F(ListFuzz, WrittenItemsReadBack) {
    const uint64_t seed = FuzzSeed(7772);
    Rng rng(seed);
    ListGenerator gen(rng);
    Watchdog watchdog(std::chrono::seconds(60));
    constexpr long kCases = 200000;
    long failures = 0, roundTrips = 0, refused = 0, changed = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        Format f = gen.format();
        Items items = gen.items(f);
        watchdog.begin(ShownItems(items));
        Outcome w = write(items, f);
        const std::wstring plain = ReferenceWrite(items, f);
        const bool plainReadsBack = ReferenceRead(plain, f) == items;
        const bool defined = RoundTripDefined(items, f);
        std::string fault;
        if (!w.ok()) {
            ++refused;
            if (!CleanError(w) || w.number != frame::qelErrBadParam) fault = "refused with " + Shown(w.description);
            else if (plainReadsBack) fault = "refused, though the plain text reads back";
            else if (defined && items.size() <= 8 && SomeFormReadsBack(items, f))
                fault = "refused, though a choice of quoted items reads back";
        } else if (plainReadsBack) {
            if (Str(w.value) != plain) fault = "a text that reads back changed to \"" + Shown(Str(w.value)) + "\"";
        } else if (defined) {
            ++changed;
            Items back = ReferenceRead(Str(w.value), f);
            if (back != items) fault = "\"" + Shown(Str(w.value)) + "\" reads back as " + ShownItems(back);
        }
        if (defined && w.ok()) ++roundTrips;
        if (!fault.empty()) {
            ++failures;
            ADD_FAILURE() << "case " << i << " of seed " << seed << ", " << ShownFormat(f) << "\n  items: " << ShownItems(items)
                          << "\n  plain: \"" << Shown(plain) << "\"\n  " << fault;
        }
    }
    std::printf("fuzz lists: seed %llu, %ld item lists written, %ld read back, %ld rewritten, %ld refused, %ld failures\n",
        static_cast<unsigned long long>(seed), kCases, roundTrips, changed, refused, failures);
}

// The List object reads and writes as the functions do, and keeps its items when a let fails.
TEST_F(ListFuzz, ListObjectAgreesWithTheFunctions) {
    const uint64_t seed = FuzzSeed(7773);
    Rng rng(seed);
    ListGenerator gen(rng);
    constexpr long kCases = 10000;
    long failures = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        Format f = gen.format();
        Ptr<IDispatch> list = Create(L"List");
        Outcome d = Try(list.get(), L"Delimiter", DISPATCH_PROPERTYPUT, {Variant(f.d).raw()});
        Outcome b = Try(list.get(), L"QuoteBegin", DISPATCH_PROPERTYPUT, {Variant(f.qb).raw()});
        Outcome e = Try(list.get(), L"QuoteEnd", DISPATCH_PROPERTYPUT, {Variant(f.qe).raw()});
        ASSERT_TRUE(d.ok() && b.ok() && e.ok()) << ShownFormat(f);
        std::wstring text = gen.text(f, 40);
        Put(list.get(), L"ListString", Variant(text));
        Items expected = ReferenceRead(text, f);
        // ListString get is the writer's answer: the same text, or the same refusal.
        Outcome written = Try(list.get(), L"ListString", DISPATCH_PROPERTYGET, {});
        Outcome byFunction = write(expected, f);
        bool same = I4(Call(list.get(), L"Count")) == static_cast<int32_t>(expected.size()) && written.ok() == byFunction.ok() &&
                    (written.ok() ? Str(written.value) == Str(byFunction.value)
                                  : written.number == byFunction.number && written.source == L"Korvel10.List");
        for (size_t k = 0; same && k < expected.size(); ++k)
            same = Str(Call(list.get(), L"Item", {Variant(static_cast<int32_t>(k + 1))})) == expected[k];
        // A refused let leaves everything as it was.
        EXPECT_FALSE(Try(list.get(), L"Delimiter", DISPATCH_PROPERTYPUT, {Variant(L"").raw()}).ok());
        same = same && Str(Call(list.get(), L"Delimiter")) == f.d &&
               I4(Call(list.get(), L"Count")) == static_cast<int32_t>(expected.size());
        if (!same) {
            ++failures;
            ADD_FAILURE() << "case " << i << " of seed " << seed << ", " << ShownFormat(f) << "\n  text: \"" << Shown(text)
                          << "\"";
        }
    }
}

// An empty delimiter would match everywhere without moving on: the reader answers at once, with
// the whole text as one item or a clean error; the writer joins the quoted items.
TEST_F(ListFuzz, EmptyDelimiterNeverHangs) {
    const Format f{L"", L"'", L"'"};
    for (const std::wstring& text : {std::wstring(), std::wstring(L"a b"), std::wstring(L"'a'b"), std::wstring(100000, L'x')}) {
        Outcome o = read(text, f);
        if (o.ok()) {
            Items got = ItemsOf(o.value);
            EXPECT_TRUE(got.size() <= 1) << Shown(text);
        } else {
            EXPECT_TRUE(CleanError(o)) << Shown(text);
        }
    }
    Outcome w = write({L"a", L"", L"b"}, f);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(Str(w.value), L"'a''''b'");
}

// An item that does not hold the delimiter yet ends in its start ("xa" before "aa" read as "x",
// "a...") is quoted.
TEST_F(ListFuzz, AnItemEndingInTheDelimitersStartReadsBack) {
    const Format f{L"aa", L"'", L"'"};
    const Items items{L"xa", L"y"};
    Outcome w = write(items, f);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(ItemsOf(read(Str(w.value), f).value), items) << Shown(Str(w.value));
}

// Cases the fuzzing found: the plain text would be misread, so the item is quoted, an empty one
// written bare, or the items refused where no form reads back (written: nullptr). The last rows
// read back as they are and keep their text.
TEST_F(ListFuzz, ItemsThatWouldBeMisreadAreQuotedOrRefused) {
    struct Case {
        Format f;
        Items items;
        const wchar_t* written;
    } cases[] = {
        {{L"aa", L"'", L"'"}, {L"xa", L"y"}, L"'xa'aay"},
        {{L"--", L"(", L")"}, {L"a-", L"b", L"c-"}, L"(a-)--b--c-"},
        {{L"aa", L"", L""}, {L"xa", L"y"}, nullptr},      // no quotes to enclose it in
        {{L" ", L"'", L""}, {L"a", L"", L"b"}, L"a  b"},  // one quote string: the empty item bare
        {{L" ", L"'", L""}, {L"a b", L"c"}, nullptr},     // the quoted stretch would never close
        {{L" ", L"", L"'"}, {L"a b"}, nullptr},
        {{L",", L"[", L",]"}, {L"a", L"", L"b"}, L"a,,b"},  // the closing quote starts with the delimiter
        {{L" ", L"< ", L" >"}, {L"a b", L"c"}, nullptr},    // the closing quote holds the delimiter
        {{L",", L"[", L",]"}, {L"a,b", L"c"}, nullptr},
        {{L"aba", L"ba", L"ba"}, {L"xb", L"y"}, L"baxbbaabay"},  // the item's end and the delimiter open a quote
        {{L" ", L"[", L"aba"}, {L"x ab"}, nullptr},              // the item's end and the closing quote close early
        {{L"aa", L"'", L"'"}, {L"y", L"xa"}, L"yaaxa"},
        {{L" ", L"'", L""}, {L"c", L"a b"}, L"c 'a b"},
        {{L"ab", L"a", L"b"}, {L"x", L"y"}, L"xaby"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShownFormat(c.f) + ", items " + ShownItems(c.items));
        Outcome w = write(c.items, c.f);
        if (!c.written) {
            EXPECT_EQ(w.number, frame::qelErrBadParam);
            EXPECT_EQ(w.source, L"Korvel10");
            EXPECT_TRUE(CleanError(w));
            continue;
        }
        ASSERT_TRUE(w.ok()) << Shown(w.description);
        EXPECT_EQ(Str(w.value), c.written);
        EXPECT_EQ(ReferenceRead(Str(w.value), c.f), c.items);
    }
}
