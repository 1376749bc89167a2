// The list format through the library functions and the List class, as clients call them.
#include <gtest/gtest.h>
#include "cases/list_rows.h"
#include "frame/errors.h"
#include "support/client_dispatch.h"
#include "support/dispatch.h"
#include "util_support.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Calls the list functions on a Global object, then the List class, through IDispatch, and
// compares the texts, items and error numbers that come back with expected values. Table rows are
// read into an array, written from the row's own items and, where marked, read once more.
// Collections go through the same checks, including one implemented here that answers only by name
// and dispatch ID. Each List test gets a new object from its fixture, whereas CommandLine is
// shared and keeps its items after the test that fills it.
std::string N(const std::wstring& w) {
    std::string s;
    // Units outside 32 to 127 show as '#', so a NUL delimiter stays visible in a trace instead of
    // ending the message.
    for (wchar_t c : w) s += c < 128 && c >= 32 ? static_cast<char>(c) : '#';
    return s;
}

struct ListFormat : testing::Test {
    Ptr<IDispatch> g = Create(L"Global");
};

// Text and delimiter travel with their length, so NULs inside them survive the call. All four
// arguments are passed, so the defaults need a test of their own.
Variant Read(IDispatch* g, const std::wstring& text, const std::wstring& d, const wchar_t* qb, const wchar_t* qe) {
    return Call(g, L"ListToStringArray",
        {Variant(std::wstring_view(text)), Variant(std::wstring_view(d)), Variant(qb), Variant(qe)});
}

TEST_F(ListFormat, ReaderWriterAndRoundTripFollowTheTable) {
    for (const Row& r : Rows()) {
        // A row writes the NUL delimiter as an empty d, since a zero-terminated string cannot hold
        // it. A truly empty delimiter therefore cannot come from this table and is tested
        // separately.
        const bool nul = r.d[0] == 0;
        const std::wstring text = T(r.text, nul), d = nul ? kNul : std::wstring(r.d);
        SCOPED_TRACE(N(text) + " | " + N(d) + " | " + N(r.qb) + N(r.qe));
        Variant a = Read(g.get(), text, d, r.qb, r.qe);
        ArrayShape s = ShapeOf(a);
        EXPECT_EQ(s.vt, VT_ARRAY | VT_BSTR);
        if (r.items.empty()) {
            EXPECT_FALSE(s.allocated) << "no item gives the unallocated array";
        } else {
            EXPECT_EQ(s.lb, 1);
        }
        EXPECT_EQ(StringsOf(a), r.items);

        // The writer gets the row's items, not the array just read, so an error in the reader
        // cannot hide one in the writer. A row without items passes a null string array, because
        // MakeArray would give an allocated one of length zero.
        Variant items = r.items.empty() ? Variant::array(nullptr, VT_BSTR) : MakeArray(VT_BSTR, 1, [&] {
            std::vector<Variant> v;
            for (auto& i : r.items) v.emplace_back(std::wstring_view(i));
            return v;
        }());
        Variant written =
            Call(g.get(), L"StringArrayToList", {items, Variant(std::wstring_view(d)), Variant(r.qb), Variant(r.qe)});
        // A null written column means that the writer gives back the row's own text. Otherwise the
        // row holds the differing form.
        EXPECT_EQ(Str(written), r.written ? std::wstring(r.written) : text);
        if (r.roundTrip) {
            EXPECT_EQ(StringsOf(Read(g.get(), Str(written), d, r.qb, r.qe)), r.items);
        }
    }
}

TEST_F(ListFormat, WriterCasesThatDoNotRoundTrip) {
    for (auto& w : UnreadableWrites()) {
        std::vector<Variant> v;
        for (auto& i : w.items) v.emplace_back(std::wstring_view(i));
        Variant written =
            Call(g.get(), L"StringArrayToList", {MakeArray(VT_BSTR, 1, v), Variant(L" "), Variant(w.qb), Variant(w.qe)});
        EXPECT_EQ(Str(written), w.written);
        // The text is read with the same format it was written in, and readBack holds what the
        // reader makes of it, which is not the list that went in.
        EXPECT_EQ(StringsOf(Read(g.get(), Str(written), L" ", w.qb, w.qe)), w.readBack) << N(w.written);
    }
}

// Both writers quote an item whose end and the delimiter after it would read as an earlier
// delimiter, write an empty last item bare after quote strings, and write the plain text where
// no text gives the items back.
TEST_F(ListFormat, WritersChooseAFormThatReadsBackOrThePlainOne) {
    struct Case {
        const wchar_t* items;  // "|"-separated
        const wchar_t *d, *qb, *qe, *written;
    };
    const Case cases[] = {
        {L"xa|y", L"aa", L"<", L">", L"<xa>aay"},
        {L"xa|y", L"aa", L"", L"", L"xaaay"},   // no quotes to enclose it in
        {L"xa|y", L"aa", L"<", L"", L"xaaay"},  // the quoted stretch would never close
        {L"a b|c", L" ", L"", L"", L"a b c"},   // a join
        {L"a b|c", L" ", L"(", L"", L"(a b c"},
        {L"a b|c", L" ", L"< ", L" >", L"< a b > c"},  // the closing quote holds the delimiter
        {L"a|", L";", L"\"", L"\"", L"a;"},
        {L"a||", L" ", L"(", L")", L"a () "},
    };
    for (const Case& k : cases) {
        Variant c = Call(g.get(), L"ListToCollection", {Variant(k.items), Variant(L"|")});
        Variant a = Call(g.get(), L"ListToStringArray", {Variant(k.items), Variant(L"|")});
        for (const wchar_t* fn : {L"StringArrayToList", L"CollectionToList"}) {
            SCOPED_TRACE(N(fn) + " " + N(k.items) + " | " + N(k.d) + " | " + N(k.qb) + N(k.qe));
            const Variant& items = fn[0] == L'S' ? a : c;
            Outcome o = TryCall(g.get(), fn, {items, Variant(k.d), Variant(k.qb), Variant(k.qe)});
            ASSERT_TRUE(o.ok()) << N(o.description);
            EXPECT_EQ(Str(o.value), k.written);
        }
    }
}

TEST_F(ListFormat, DefaultsAreOneSpaceAndNoQuotes) {
    EXPECT_EQ(StringsOf(Call(g.get(), L"ListToStringArray", {Variant(L"'a b' c")})),
        (std::vector<std::wstring>{L"'a", L"b'", L"c"}));
    // Without quote strings the writer joins items as they are: the space inside the first item
    // stays bare, and the empty last item shows only as the trailing space.
    EXPECT_EQ(Str(Call(g.get(), L"StringArrayToList", {MakeArray(VT_BSTR, 1, V({Variant(L"a b"), Variant(L"")}))})), L"a b ");
}

TEST_F(ListFormat, EmptyDelimiterIsRefusedByTheReaderAndJoinsInTheWriter) {
    for (const wchar_t* fn : {L"ListToStringArray", L"ListToCollection"}) {
        Outcome o = TryCall(g.get(), fn, {Variant(L"a b"), Variant(L"")});
        EXPECT_EQ(o.number, qelErrBadParam) << N(fn);
        EXPECT_EQ(o.source, L"Korvel10");
    }
    // With nothing between the items, the quotes alone mark their ends, so plain a and b are
    // quoted as well as the empty item.
    EXPECT_EQ(Str(Call(g.get(), L"StringArrayToList",
                  {MakeArray(VT_BSTR, 1, V({Variant(L"a"), Variant(L""), Variant(L"b")})), Variant(L""), Variant(L"<"),
                      Variant(L">")})),
        L"<a><><b>");
}

TEST_F(ListFormat, WriterTakesOnlyStringArraysFromIndexOne) {
    // Elements below index 1 are not written.
    EXPECT_EQ(Str(Call(g.get(), L"StringArrayToList", {MakeArray(VT_BSTR, 0, V({Variant(L"x"), Variant(L"a"), Variant(L"b")}))})),
        L"a b");
    EXPECT_EQ(Str(Call(g.get(), L"StringArrayToList", {Variant::array(nullptr, VT_BSTR)})), L"");
    // The only element sits at index 0, so nothing is left to write and the result equals that of
    // a null array.
    EXPECT_EQ(Str(Call(g.get(), L"StringArrayToList", {MakeArray(VT_BSTR, 0, V({Variant(L"x")}))})), L"");
    // An array starting at 2 has no element 1. This is a subscript error, not a list that starts
    // later.
    Outcome high = TryCall(g.get(), L"StringArrayToList", {MakeArray(VT_BSTR, 2, V({Variant(L"a")}))});
    EXPECT_EQ(high.number, RuntimeErrorNumber(9));

    // Each bound is a count followed by a lower index, so this is a 2 by 2 array. Its element type
    // is right and only the number of dimensions makes it unfit.
    SAFEARRAYBOUND two[2] = {{2, 1}, {2, 1}};
    Variant matrix = Variant::array(SafeArrayCreate(VT_BSTR, 2, two), VT_BSTR);
    Variant nested = MakeArray(VT_VARIANT, 1, V({MakeArray(VT_BSTR, 1, V({Variant(L"a")}))}));
    Ptr<IDispatch> obj = Create(L"Collection");
    // The array's own type decides, not its contents: a Variant array is refused even when its one
    // element is a string.
    for (const Variant& bad : {Variant(L"a b"), Variant(), Variant::null(), Variant(int32_t{3}), Variant(obj.get()),
             MakeArray(VT_VARIANT, 1, V({Variant(L"a")})), MakeArray(VT_I4, 1, V({Variant(int32_t{1})})), nested, matrix}) {
        Outcome o = TryCall(g.get(), L"StringArrayToList", {bad});
        EXPECT_EQ(o.number, qelErrBadCall) << "vt " << bad.vt();
        EXPECT_EQ(o.source, L"Korvel10");
    }
    // A string array in a by-reference Variant, as script hosts pass variables.
    Variant arr = MakeArray(VT_BSTR, 1, V({Variant(L"p"), Variant(L"q")}));
    // The by-reference Variant only points at arr, which must stay alive until the call returns.
    Outcome byRef = Try(g.get(), L"StringArrayToList", DISPATCH_METHOD, {ByRef(arr.ptr()).raw()});
    EXPECT_EQ(Str(byRef.value), L"p q");
}

TEST_F(ListFormat, CollectionsConvertBothWays) {
    // Two commas in a row enclose an empty item, so the count is 3 and item 2 is the empty string.
    Variant c = Call(g.get(), L"ListToCollection", {Variant(L"a,,b"), Variant(L",")});
    Ptr<IDispatch> coll = Obj(c);
    ASSERT_TRUE(coll);
    EXPECT_EQ(I4(Call(coll.get(), L"Count")), 3);
    EXPECT_EQ(Str(Call(coll.get(), L"Item", {Variant(int32_t{2})})), L"");
    // Where a delimiter separates the items, quotes go only to those that need them, here the
    // empty one.
    EXPECT_EQ(Str(Call(g.get(), L"CollectionToList", {c, Variant(L";"), Variant(L"["), Variant(L"]")})), L"a;[];b");
    // Empty text means no items, not one empty item.
    EXPECT_EQ(I4(Call(Obj(Call(g.get(), L"ListToCollection", {Variant(L"")})).get(), L"Count")), 0);

    // A null object counts as a collection without items, not as an error.
    EXPECT_EQ(Str(Call(g.get(), L"CollectionToList", {Variant(static_cast<IDispatch*>(nullptr))})), L"");
    Ptr<IDispatch> mixed = Create(L"Collection");
    Call(mixed.get(), L"Add", {Variant(L"a")});
    // The number is not turned into text: one item that is no string makes the whole call fail.
    Call(mixed.get(), L"Add", {Variant(int32_t{1})});
    Outcome o = TryCall(g.get(), L"CollectionToList", {Variant(mixed.get())});
    EXPECT_EQ(o.number, qelErrBadCall);
    EXPECT_EQ(o.source, L"Korvel10");
    // A string in place of the object fails with a plain type mismatch in the HRESULT, while a
    // collection with unfit items reports the library's own error number.
    EXPECT_EQ(TryCall(g.get(), L"CollectionToList", {Variant(L"a b")}).hr, DISP_E_TYPEMISMATCH);
}

// A client's own collection, seen only through IDispatch (Count and Item).
class ClientCollection : public ClientDispatch {
public:
    explicit ClientCollection(std::vector<Variant> items) : items_(std::move(items)) {}
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        if (!_wcsicmp(names[0], L"Count")) {
            *ids = 1;
            return S_OK;
        }
        // ID 0 is DISPID_VALUE, which makes Item the default member.
        if (!_wcsicmp(names[0], L"Item")) {
            *ids = 0;
            return S_OK;
        }
        return DISP_E_UNKNOWNNAME;
    }
    // The call flags are ignored, so Count and Item answer the same whether they are fetched as
    // properties or called as methods.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* r, EXCEPINFO*, UINT*) override {
        if (id == 1) {
            r->vt = VT_I4;
            r->lVal = static_cast<LONG>(items_.size());
            return S_OK;
        }
        if (id == 0 && p->cArgs == 1) {
            Variant i(p->rgvarg[0]);
            // An index that is not VT_I4 becomes 0 and fails the range check below, since valid
            // positions start at 1.
            int n = i.vt() == VT_I4 ? i.raw().lVal : 0;
            if (n < 1 || n > static_cast<int>(items_.size())) return DISP_E_BADINDEX;
            return VariantCopy(r, items_[static_cast<size_t>(n - 1)].ptr());
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    std::vector<Variant> items_;
};

TEST_F(ListFormat, ClientCollectionsAreReadThroughDispatch) {
    auto* mine = new ClientCollection({Variant(L"x y"), Variant(L"z")});
    // Only x y contains the delimiter, so z stays bare.
    EXPECT_EQ(Str(Call(g.get(), L"CollectionToList",
                  {Variant(static_cast<IDispatch*>(mine)), Variant(L" "), Variant(L"'"), Variant(L"'")})),
        L"'x y' z");
    Ptr<IDispatch> l = Create(L"List");
    Put(l.get(), L"Items", Variant(static_cast<IDispatch*>(mine)));
    EXPECT_EQ(I4(Call(l.get(), L"Count")), 2);
    // Released only after both the function and the List have read the collection through the raw
    // pointer.
    mine->Release();
}

// ---- List

struct ListClass : testing::Test {
    Ptr<IDispatch> l = Create(L"List");
    // Joins the items with bars, so a|b|||e stands for five items, two of them empty. An empty
    // list and a list of one empty item both give an empty string, which is why tests for
    // emptiness ask for Count.
    std::wstring Items() {
        std::wstring s;
        int n = I4(Call(l.get(), L"Count"));
        for (int i = 1; i <= n; ++i) s += (i > 1 ? L"|" : L"") + Str(Call(l.get(), L"Item", {Variant(int32_t{i})}));
        return s;
    }
    // Clear drops the items but keeps delimiter and quotes, so a test can set the format first and
    // fill the list afterwards.
    void Fill(std::initializer_list<const wchar_t*> items) {
        Call(l.get(), L"Clear");
        for (auto i : items) Call(l.get(), L"AddItem", {Variant(i)});
    }
    void ExpectError(Outcome o, HRESULT n) {
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(o.number, n);
        // For run-time errors 9 and 7 the source is compared with itself, so any source passes.
        // Other numbers must name the List class.
        EXPECT_EQ(o.source, n == RuntimeErrorNumber(9) || n == RuntimeErrorNumber(7) ? o.source : std::wstring(L"Korvel10.List"));
    }
};

TEST_F(ListClass, StartsEmptyWithOneSpaceAndNoQuotes) {
    EXPECT_EQ(I4(Call(l.get(), L"Count")), 0);
    EXPECT_EQ(Str(Call(l.get(), L"Delimiter")), L" ");
    EXPECT_EQ(Str(Call(l.get(), L"QuoteBegin")), L"");
    EXPECT_EQ(Str(Call(l.get(), L"QuoteEnd")), L"");
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"");
    ExpectError(TryCall(l.get(), L"Item", {Variant(int32_t{1})}), qelErrIndexOutOfRange);
}

TEST_F(ListClass, AddItemAndRemoveItemPositions) {
    Call(l.get(), L"AddItem", {Variant(L"a")});
    EXPECT_EQ(Items(), L"a");
    Fill({L"a", L"b"});
    Call(l.get(), L"AddItem", {Variant(L"x"), Variant(int32_t{1})});
    EXPECT_EQ(Items(), L"x|a|b");
    // With three items, position 4 is one past the end and still valid: it appends, as does -1
    // below.
    Call(l.get(), L"AddItem", {Variant(L"y"), Variant(int32_t{4})});
    EXPECT_EQ(Items(), L"x|a|b|y");
    Call(l.get(), L"AddItem", {Variant(L"z"), Variant(int32_t{-1})});
    EXPECT_EQ(Items(), L"x|a|b|y|z");
    // Five items allow positions 1 to 6, so 7 is the first one too high. The two extreme values
    // would expose overflow in arithmetic on the position.
    for (int32_t bad : {0, -2, 7, INT32_MIN, INT32_MAX})
        ExpectError(TryCall(l.get(), L"AddItem", {Variant(L"q"), Variant(bad)}), qelErrBadCall);
    EXPECT_EQ(Items(), L"x|a|b|y|z");

    Call(l.get(), L"RemoveItem", {Variant(int32_t{2})});
    EXPECT_EQ(Items(), L"x|b|y|z");
    Call(l.get(), L"RemoveItem");
    EXPECT_EQ(Items(), L"x|b|y");
    // Three items are left, so 4, which AddItem would accept, is out of range for removal.
    for (int32_t bad : {0, -2, 4}) ExpectError(TryCall(l.get(), L"RemoveItem", {Variant(bad)}), qelErrBadCall);
    Fill({L"only"});
    Call(l.get(), L"RemoveItem");
    EXPECT_EQ(I4(Call(l.get(), L"Count")), 0);
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"");
    // Without a position, removal from an empty list is a subscript error. A position given
    // explicitly is checked first and reports a bad call.
    ExpectError(TryCall(l.get(), L"RemoveItem"), RuntimeErrorNumber(9));
    ExpectError(TryCall(l.get(), L"RemoveItem", {Variant(int32_t{1})}), qelErrBadCall);
}

TEST_F(ListClass, ItemLetLengthensTheList) {
    Fill({L"a", L"b"});
    // Setting item 5 of a two-item list creates items 3 and 4 as empty strings.
    Put(l.get(), L"Item", Variant(L"e"), {Variant(int32_t{5})});
    EXPECT_EQ(Items(), L"a|b|||e");
    Put(l.get(), L"Item", Variant(L"B"), {Variant(int32_t{2})});
    EXPECT_EQ(Items(), L"a|B|||e");
    // Here -1 does not mean the end, as it does for AddItem: both reading and setting refuse it.
    for (int32_t bad : {0, -1}) {
        ExpectError(TryCall(l.get(), L"Item", {Variant(bad)}), qelErrIndexOutOfRange);
        Variant idx(bad), val(L"x");
        ExpectError(Try(l.get(), L"Item", DISPATCH_PROPERTYPUT, {idx.raw(), val.raw()}), qelErrIndexOutOfRange);
    }
    // Reading one past the end fails, since only setting lengthens the list.
    ExpectError(TryCall(l.get(), L"Item", {Variant(int32_t{6})}), qelErrIndexOutOfRange);
    // Far too many items for memory: a clean error, the list unchanged.
    Variant huge(INT32_MAX), val(L"x");
    Outcome o = Try(l.get(), L"Item", DISPATCH_PROPERTYPUT, {huge.raw(), val.raw()});
    EXPECT_EQ(o.number, RuntimeErrorNumber(7));
    EXPECT_EQ(Items(), L"a|B|||e");
}

TEST_F(ListClass, DelimiterAndQuoteInvariants) {
    Put(l.get(), L"QuoteBegin", Variant(L"'"));
    Put(l.get(), L"QuoteEnd", Variant(L"'"));
    // The calls below receive bare VARIANTs, so these named variables keep the strings alive
    // meanwhile.
    Variant q(L"'"), empty(L""), sp(L" ");
    // The rule holds from both sides: the delimiter may not become a quote string, nor a quote
    // string the delimiter. Refused values leave the old ones in place, as the reads below show.
    ExpectError(Try(l.get(), L"Delimiter", DISPATCH_PROPERTYPUT, {q.raw()}), qelErrBadPropValue);
    ExpectError(Try(l.get(), L"Delimiter", DISPATCH_PROPERTYPUT, {empty.raw()}), qelErrBadPropValue);
    ExpectError(Try(l.get(), L"QuoteBegin", DISPATCH_PROPERTYPUT, {sp.raw()}), qelErrBadPropValue);
    ExpectError(Try(l.get(), L"QuoteEnd", DISPATCH_PROPERTYPUT, {sp.raw()}), qelErrBadPropValue);
    EXPECT_EQ(Str(Call(l.get(), L"Delimiter")), L" ");
    EXPECT_EQ(Str(Call(l.get(), L"QuoteBegin")), L"'");
    // Unlike the delimiter, quote strings may be empty, which turns quoting off.
    Put(l.get(), L"QuoteBegin", Variant(L""));
    Put(l.get(), L"QuoteEnd", Variant(L""));
    Put(l.get(), L"Delimiter", Variant(L", "));
    EXPECT_EQ(Str(Call(l.get(), L"Delimiter")), L", ");
}

TEST_F(ListClass, ListStringUsesTheListsFormat) {
    Put(l.get(), L"QuoteBegin", Variant(L"\""));
    Put(l.get(), L"QuoteEnd", Variant(L"\""));
    Put(l.get(), L"ListString", Variant(L"\"a b\" c  d"));
    // The two spaces between c and d enclose an empty item, which is written back as a pair of
    // quotes.
    EXPECT_EQ(Items(), L"a b|c||d");
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"\"a b\" c \"\" d");
    Put(l.get(), L"Delimiter", Variant(L","));
    EXPECT_EQ(Items(), L"a b|c||d") << "changing the delimiter keeps the items";
    // The text is made from the items with the current delimiter. Once that is a comma, the space
    // in a b needs no quotes.
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"a b,c,\"\",d");
    Call(l.get(), L"Clear");
    EXPECT_EQ(I4(Call(l.get(), L"Count")), 0);
    EXPECT_EQ(Str(Call(l.get(), L"Delimiter")), L",");
}

// The List writes as the functions do: an item that would be misread is quoted, an empty last
// item after quote strings is bare, and items no text gives back are written plainly.
TEST_F(ListClass, ListStringWritesAFormThatReadsBackOrThePlainOne) {
    Put(l.get(), L"Delimiter", Variant(L"aa"));
    Fill({L"xa", L"y"});
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"xaaay");
    EXPECT_EQ(Items(), L"xa|y");
    Put(l.get(), L"QuoteBegin", Variant(L"'"));
    // One quote string: the quoted stretch would never close.
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"xaaay");
    Put(l.get(), L"QuoteEnd", Variant(L"'"));
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"'xa'aay");
    Put(l.get(), L"ListString", Call(l.get(), L"ListString"));
    EXPECT_EQ(Items(), L"xa|y");
    Fill({L"y", L"xa"});
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"yaaxa") << "a text that reads back stays as it was";

    Put(l.get(), L"Delimiter", Variant(L";"));
    Put(l.get(), L"QuoteBegin", Variant(L"\""));
    Put(l.get(), L"QuoteEnd", Variant(L"\""));
    for (auto items : {std::initializer_list<const wchar_t*>{L"a", L""}, {L"", L""}, {L"a b", L"", L""}}) {
        Fill(items);
        const std::wstring before = Items();
        Put(l.get(), L"ListString", Call(l.get(), L"ListString"));
        EXPECT_EQ(Items(), before) << N(Str(Call(l.get(), L"ListString")));
    }
    Fill({L"a", L""});
    EXPECT_EQ(Str(Call(l.get(), L"ListString")), L"a;");
}

TEST_F(ListClass, ItemsIsACopyAndSetTakesOnlyStrings) {
    Fill({L"a", L"b"});
    Ptr<IDispatch> c1 = Obj(Call(l.get(), L"Items")), c2 = Obj(Call(l.get(), L"Items"));
    ASSERT_TRUE(c1 && c2);
    EXPECT_NE(c1.get(), c2.get());
    // Adding to one returned collection leaves the list alone. Only assigning that collection back
    // brings c in.
    Call(c1.get(), L"Add", {Variant(L"c")});
    EXPECT_EQ(Items(), L"a|b");
    Put(l.get(), L"Items", Variant(c1.get()));
    EXPECT_EQ(Items(), L"a|b|c");

    Ptr<IDispatch> mixed = Create(L"Collection");
    Call(mixed.get(), L"Add", {Variant(L"s")});
    Call(mixed.get(), L"Add", {Variant(int32_t{1})});
    Variant m(mixed.get());
    // The first item is a valid string and only the second is not, yet the list keeps all three
    // old items: the assignment is all or nothing.
    ExpectError(Try(l.get(), L"Items", DISPATCH_PROPERTYPUTREF, {m.raw()}), qelErrBadPropValue);
    EXPECT_EQ(Items(), L"a|b|c");
    Put(l.get(), L"Items", Variant(static_cast<IDispatch*>(nullptr)));
    EXPECT_EQ(I4(Call(l.get(), L"Count")), 0);
}

TEST_F(ListClass, EnumeratesASnapshot) {
    Fill({L"a", L"b"});
    Outcome o = TryId(l.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    ASSERT_EQ(o.hr, S_OK);
    Ptr<IEnumVARIANT> e;
    ASSERT_EQ(o.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, e.putVoid()), S_OK);
    // The list is emptied between getting the enumerator and the first Next, and the enumerator
    // still yields both items.
    Call(l.get(), L"Clear");
    std::wstring seen;
    Variant item;
    while (e->Next(1, item.put(), nullptr) == S_OK) seen += Str(item);
    EXPECT_EQ(seen, L"ab");
}

TEST(CommandLine, IsOneSharedQuotedListThatStartsEmpty) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> c1 = Obj(Call(g.get(), L"CommandLine"));
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    Ptr<IDispatch> c2 = Obj(Call(lib.get(), L"CommandLine"));
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1.get(), c2.get());
    // The list is shared, so this count holds only while nothing earlier in the process has filled
    // it.
    EXPECT_EQ(I4(Call(c1.get(), L"Count")), 0);
    EXPECT_EQ(Str(Call(c1.get(), L"Delimiter")), L" ");
    EXPECT_EQ(Str(Call(c1.get(), L"QuoteBegin")), L"\"");
    EXPECT_EQ(Str(Call(c1.get(), L"QuoteEnd")), L"\"");
    Put(c1.get(), L"ListString", Variant(L"prog \"a file\""));
    Ptr<IDispatch> g2 = Create(L"Global");
    // A new Global object sees both items, prog and a file, which proves that the list belongs to
    // neither Global.
    EXPECT_EQ(I4(Call(Obj(Call(g2.get(), L"CommandLine")).get(), L"Count")), 2);
}

}  // namespace
