// The shared list cases against the list format itself: the table of texts and items, the
// writer's cases that do not read back and those it writes in other forms.
#include <gtest/gtest.h>
#include "cases/list_rows.h"
#include "native_support.h"
#include "util/listformat.h"

using namespace k10;
using namespace k10::test;

namespace {

// Gathers what ReadList hands to its callback, one view at a time; each view is copied into a
// string of its own, so the result does not depend on the life of text.
Items Read(const std::wstring& text, const Format& f) {
    Items items;
    util::ReadList(text, util::ListFormat{f.d, f.qb, f.qe}, [&](std::wstring_view s) { items.emplace_back(s); });
    return items;
}

std::wstring Write(const Items& items, const Format& f) {
    return util::WriteList(
        items.size(), [&](size_t i) { return std::wstring_view(items[i]); }, util::ListFormat{f.d, f.qb, f.qe});
}

}  // namespace

TEST(NativeLists, ReaderWriterAndRoundTripFollowTheTable) {
    for (const Row& r : Rows()) {
        const bool nul = r.d[0] == 0;
        const std::wstring text = T(r.text, nul);
        const Format f{nul ? kNul : std::wstring(r.d), r.qb, r.qe};
        SCOPED_TRACE(Shown(text) + " | " + Shown(f.d) + " | " + Shown(f.qb) + Shown(f.qe));
        EXPECT_EQ(Read(text, f), r.items);
        EXPECT_EQ(ReferenceRead(text, f), r.items);
        const std::wstring written = Write(r.items, f);
        EXPECT_EQ(written, r.written ? std::wstring(r.written) : text);
        if (r.roundTrip) EXPECT_EQ(Read(written, f), r.items);
    }
}

TEST(NativeLists, WriterCasesThatDoNotRoundTrip) {
    for (const UnreadableWrite& w : UnreadableWrites()) {
        const Format f{L" ", w.qb, w.qe};
        const std::wstring written = Write(w.items, f);
        EXPECT_EQ(written, w.written);
        EXPECT_EQ(Read(written, f), w.readBack) << Shown(w.written);
    }
}

TEST(NativeLists, ItemsThatWouldBeMisreadAreWrittenInAFormThatReadsBack) {
    for (const MisreadCase& c : MisreadCases()) {
        SCOPED_TRACE(Shown(c.f.d) + " | " + Shown(c.f.qb) + " " + Shown(c.f.qe));
        const std::wstring written = Write(c.items, c.f);
        EXPECT_EQ(written, c.written);
        if (c.readsBack) {
            EXPECT_EQ(ReferenceRead(written, c.f), c.items);
        } else {
            EXPECT_EQ(written, ReferenceWrite(c.items, c.f)) << "no form reads back: the plain text";
            EXPECT_FALSE(SomeFormReadsBack(c.items, c.f));
        }
    }
}
