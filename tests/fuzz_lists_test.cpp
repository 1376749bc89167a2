// Seeded fuzzing of the delimited-list reader and writer: random texts, delimiters and quote
// pairs (equal, nesting, several characters, NULs) read as the format defines, items written
// and read back, and the List class agreeing with the functions.
#include <windows.h>
#include <oleauto.h>
#include <gtest/gtest.h>
#include <optional>
#include <chrono>
#include <string>
#include <vector>
#include "cases/list_rows.h"
#include "frame/library_object.h"
#include "support/areas/fuzz.h"
#include "fuzz_watchdog.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

// Builds a one-dimensional BSTR array with lower bound 1, so items[0] goes to index 1. No items
// give an array of no elements.
Variant StringArray(const Items& items) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        LONG at = static_cast<LONG>(i + 1);
        // The explicit length keeps NULs inside an item. SafeArrayPutElement stores its own copy
        // of the string, so this one is freed at once.
        BSTR b = SysAllocStringLen(items[i].data(), static_cast<UINT>(items[i].size()));
        SafeArrayPutElement(sa, &at, b);
        SysFreeString(b);
    }
    return Variant::array(sa, VT_BSTR);
}

// A value that is not an array, or holds a null one, comes back as no items, so callers that must
// tell a failure from an empty list check ok() first.
Items ItemsOf(const Variant& v) {
    Items out;
    if (!(v.vt() & VT_ARRAY)) return out;
    SAFEARRAY* sa = v.raw().parray;
    LONG lb = 0, ub = -1;
    if (!sa || SafeArrayGetLBound(sa, 1, &lb) != S_OK || SafeArrayGetUBound(sa, 1, &ub) != S_OK) return out;
    for (LONG i = lb; i <= ub; ++i) {
        // SafeArrayGetElement hands out a copy that the caller frees. A null BSTR counts as an
        // empty item, and SysStringLen keeps embedded NULs.
        BSTR b = nullptr;
        SafeArrayGetElement(sa, &i, &b);
        out.emplace_back(b ? b : L"", b ? SysStringLen(b) : 0);
        SysFreeString(b);
    }
    return out;
}

// The items of a List object.
Items ItemsOf(IDispatch* list) {
    Items out;
    const int32_t n = I4(Call(list, L"Count"));
    for (int32_t k = 1; k <= n; ++k) out.push_back(Str(Call(list, L"Item", {Variant(k)})));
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

// Draws formats, texts and item lists from the test's own Rng, held by reference. The order of
// draws is part of what a seed means: one more or one fewer draw changes the cases after it.
class ListGenerator {
public:
    explicit ListGenerator(Rng& rng) : rng_(rng) {}

    Format format() {
        Format f;
        // Built by count, because a string made from the literal L"\0" would be empty.
        if (rng_.chance(8)) f.d = std::wstring(1, L'\0');
        else f.d = rng_.pick(kFuzzDelimiters);
        auto& q = rng_.pick(kFuzzQuotes);
        f.qb = q[0];
        f.qe = q[1];
        KeepApart(f);
        return f;
    }

    // Characters that matter to the format: its own strings, their parts, NULs.
    std::wstring text(const Format& f, size_t longest, bool quotes = true) {
        // n is a target from 0 to longest - 1, not a limit: whole delimiters and quotes are
        // appended, so a text of 2 characters with target 3 can grow to 4 by a two-character
        // delimiter.
        std::wstring s;
        size_t n = rng_.below(static_cast<uint32_t>(longest));
        while (s.size() < n) {
            switch (rng_.below(8)) {
            case 0: s += f.d; break;
            case 1: s += quotes ? f.qb : f.d; break;
            case 2: s += quotes ? f.qe : L"x"; break;
            case 3: s += L'\0'; break;
            // Taken in four of eight draws. pick sees the literal as an array with its terminator,
            // so a NUL can come from here as well, and so can the ' and \" characters when quotes
            // is false.
            default: s += rng_.pick(L"ab '\"()<>[]|;,-x\t\x00e4\x4e2d"); break;
            }
        }
        return s;
    }

    Items items(const Format& f) {
        // Mostly 0 to 5 items, now and then up to 39. About a fifth of them stay empty, since
        // empty items are where delimiters and quotes meet.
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
        // The object goes before the library is unloaded; the member would otherwise outlive the
        // library state it may rely on.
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
    // The fallback seed differs from test to test, so they run different cases by default; with
    // K10_FUZZ_SEED set they all start from the same one.
    const uint64_t seed = FuzzSeed(7771);
    Rng rng(seed);
    ListGenerator gen(rng);
    Watchdog watchdog(std::chrono::seconds(60));
    constexpr long kCases = 200000;
    long failures = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        Format f = gen.format();
        std::wstring text = gen.text(f, rng.chance(95) ? 30 : 2000);
        // Announced before the read, because a read that hangs would not get as far as a later
        // line.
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

// A list whose plain text reads back is written exactly so; any other text written reads back,
// and the plain text that does not is kept only where no choice of quoted items reads back.
TEST_F(ListFuzz, WrittenItemsReadBack) {
    const uint64_t seed = FuzzSeed(7772);
    Rng rng(seed);
    ListGenerator gen(rng);
    Watchdog watchdog(std::chrono::seconds(60));
    constexpr long kCases = 200000;
    long failures = 0, roundTrips = 0, unreadable = 0, changed = 0;
    for (long i = 0; i < kCases && failures < 10; ++i) {
        Format f = gen.format();
        Items items = gen.items(f);
        watchdog.begin(ShownItems(items));
        Outcome w = write(items, f);
        const std::wstring plain = ReferenceWrite(items, f);
        const bool shortList = items.size() <= 8;
        const std::wstring written = w.ok() ? Str(w.value) : std::wstring();
        const Items back = ReferenceRead(written, f);
        std::string fault;
        // Tried once at most: it reads every choice of quoted items back.
        std::optional<bool> anyForm;
        auto someFormReadsBack = [&] {
            if (!anyForm) anyForm = SomeFormReadsBack(items, f);
            return *anyForm;
        };
        if (!w.ok()) {
            fault = "refused with " + Shown(w.description);
        } else if (ReferenceRead(plain, f) == items) {
            if (written != plain) fault = "a text that reads back changed to \"" + Shown(written) + "\"";
        } else if (written != plain) {
            ++changed;
            if (back != items) fault = "\"" + Shown(written) + "\" reads back as " + ShownItems(back);
        } else if (shortList && someFormReadsBack()) {
            fault = "the plain text was kept, though a choice of quoted items reads back";
        }
        if (shortList && !RoundTripDefined(items, f) && someFormReadsBack())
            fault = "a list taken for one no text gives back reads back";
        if (back == items) ++roundTrips;
        else ++unreadable;
        if (!fault.empty()) {
            ++failures;
            ADD_FAILURE() << "case " << i << " of seed " << seed << ", " << ShownFormat(f) << "\n  items: " << ShownItems(items)
                          << "\n  plain: \"" << Shown(plain) << "\"\n  " << fault;
        }
    }
    std::printf("fuzz lists: seed %llu, %ld item lists written, %ld read back, %ld rewritten, %ld not given back, %ld failures\n",
        static_cast<unsigned long long>(seed), kCases, roundTrips, changed, unreadable, failures);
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
        // ListString get is the writer's answer.
        Outcome written = Try(list.get(), L"ListString", DISPATCH_PROPERTYGET, {});
        Outcome byFunction = write(expected, f);
        bool same =
            ItemsOf(list.get()) == expected && written.ok() && byFunction.ok() && Str(written.value) == Str(byFunction.value);
        // Setting ListString to what it gave keeps the items wherever a text gives them back.
        if (same && expected.size() <= 8 && SomeFormReadsBack(expected, f)) {
            Put(list.get(), L"ListString", written.value);
            same = ItemsOf(list.get()) == expected;
        }
        // A refused let leaves everything as it was.
        EXPECT_FALSE(Try(list.get(), L"Delimiter", DISPATCH_PROPERTYPUT, {Variant(L"").raw()}).ok());
        same = same && Str(Call(list.get(), L"Delimiter")) == f.d && ItemsOf(list.get()) == expected;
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
    w = write({L"a", L""}, f);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(Str(w.value), L"'a'''");
}

// An item that does not hold the delimiter yet ends in its start ("xa" before "aa" read as "x",
// "a...") is quoted.
TEST_F(ListFuzz, AnItemEndingInTheDelimitersStartReadsBack) {
    // Unquoted, the items would join to xaaay. The first aa starts at the a of xa, so the text
    // would read as x and ay.
    const Format f{L"aa", L"'", L"'"};
    const Items items{L"xa", L"y"};
    Outcome w = write(items, f);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(ItemsOf(read(Str(w.value), f).value), items) << Shown(Str(w.value));
}

// The cases the fuzzing found (cases/list_rows.h), through the library function.
TEST_F(ListFuzz, ItemsThatWouldBeMisreadAreWrittenInAFormThatReadsBack) {
    for (const MisreadCase& c : MisreadCases()) {
        SCOPED_TRACE(ShownFormat(c.f) + ", items " + ShownItems(c.items));
        Outcome w = write(c.items, c.f);
        ASSERT_TRUE(w.ok()) << Shown(w.description);
        EXPECT_EQ(Str(w.value), c.written);
        EXPECT_EQ(ReferenceRead(Str(w.value), c.f) == c.items, c.readsBack);
    }
}

// Long lists take the writer's search too: every item needs the other form, or the last empty
// item is bare, and the text still reads back.
TEST_F(ListFuzz, LongListsThatNeedOtherFormsReadBack) {
    struct Case {
        Format f;
        std::wstring item;
    };
    for (const Case& c :
        {Case{{L"aa", L"'", L"'"}, L"xa"}, Case{{L";", L"\"", L"\""}, L"a b"}, Case{{L"--", L"(", L")"}, L"a-"}}) {
        SCOPED_TRACE(ShownFormat(c.f));
        Items items(100000, c.item);
        items.back().clear();
        Outcome w = write(items, c.f);
        ASSERT_TRUE(w.ok()) << Shown(w.description);
        EXPECT_TRUE(ReferenceRead(Str(w.value), c.f) == items);
    }
}
