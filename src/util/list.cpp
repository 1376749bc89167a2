#include "util/list.h"
#include <new>
#include <stdexcept>
#include "com/adapt.h"
#include "com/call.h"
#include "com/enumvariant.h"
#include "com/faults.h"
#include "com/latebound.h"
#include "com/values.h"
#include "frame/collection.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "util/list_conversions.h"

namespace k10::util {

using namespace k10::frame;

namespace {
// Gathered anew for each conversion, so a changed delimiter or quote applies from the next one;
// items already stored are not split again.
ListFormat FormatOf(const List& l) { return {l.Delimiter(), l.QuoteBegin(), l.QuoteEnd()}; }
}  // namespace

// The enumerator receives its own vector of the items, so adding or removing items during a For
// Each does not disturb the walk.
com::Ptr<IEnumVARIANT> List::NewEnum() const {
    std::vector<Variant> items;
    items.reserve(items_.size());
    for (const auto& s : items_) items.emplace_back(std::wstring_view(s));
    return com::NewEnumerator(std::move(items));
}

void List::AddItem(std::wstring_view item, int32_t index) {
    // Count() + 1 is allowed and appends: with 3 items, index 4 gives offset 3, the end. An empty
    // list takes 1 or -1.
    if (index != -1 && (index < 1 || index > Count() + 1)) Raise(qelErrBadCall);
    size_t at = index == -1 ? items_.size() : static_cast<size_t>(index - 1);
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), std::wstring(item));
}

void List::RemoveItem(int32_t index) {
    // Without this test, -1 on an empty list would make size() - 1 wrap around. Any other index on
    // an empty list fails the next test with qelErrBadCall.
    if (index == -1 && items_.empty()) RaiseRuntime(9);
    if (index != -1 && (index < 1 || index > Count())) Raise(qelErrBadCall);
    size_t at = index == -1 ? items_.size() - 1 : static_cast<size_t>(index - 1);
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(at));
}

// Returns a reference to the stored string, good only until the list is next changed.
const std::wstring& List::Item(int32_t index) const {
    if (index < 1 || index > Count()) Raise(qelErrIndexOutOfRange);
    return items_[static_cast<size_t>(index - 1)];
}

void List::SetItem(int32_t index, std::wstring_view value) {
    if (index < 1) Raise(qelErrIndexOutOfRange);
    // Copied before the resize, which may move the strings that value could be a view of.
    std::wstring v(value);
    if (index > Count()) {
        try {
            K10_ALLOCATION_POINT();
            // Fills the gap with empty items: writing index 5 to a list of 2 leaves items 3 and 4
            // empty. A huge index can fail here in two ways, and both are reported as error 7 with
            // the list unchanged.
            items_.resize(static_cast<size_t>(index));
        } catch (const std::length_error&) {
            RaiseRuntime(7);
        } catch (const std::bad_alloc&) {
            RaiseRuntime(7);
        }
    }
    items_[static_cast<size_t>(index - 1)] = std::move(v);
}

com::Ptr<frame::Collection> List::Items() const { return CollectionOf(items_); }

void List::SetItems(com::AnyObject<frame::Collection> coll) {
    // Collected aside and moved in at the end, so an element that is not a string raises an error
    // and leaves the old items in place. A null collection empties the list.
    std::vector<std::wstring> next;
    if (coll) {
        for (const com::Variant& v : com::ItemsOf(coll)) {
            if (v.vt() != VT_BSTR) Raise(qelErrBadPropValue);
            next.emplace_back(com::BstrView(v.raw()));
        }
    }
    items_ = std::move(next);
}

void List::SetDelimiter(std::wstring_view d) {
    // Both quotes are compared, as the text could not be split if one string served as delimiter
    // and quote. To swap a delimiter with a quote, go through a third string.
    if (d.empty() || d == quoteBegin_ || d == quoteEnd_) Raise(qelErrBadPropValue);
    delimiter_ = d;
}

void List::SetQuoteBegin(std::wstring_view q) {
    // An empty quote passes, since the delimiter is not empty. The two quotes may be equal to each
    // other.
    if (q == delimiter_) Raise(qelErrBadPropValue);
    quoteBegin_ = q;
}

void List::SetQuoteEnd(std::wstring_view q) {
    if (q == delimiter_) Raise(qelErrBadPropValue);
    quoteEnd_ = q;
}

std::wstring List::ListString() const {
    return WriteList(
        items_.size(), [&](size_t i) { return std::wstring_view(items_[i]); }, FormatOf(*this));
}

// The old items are replaced only after the whole text has been read.
void List::SetListString(std::wstring_view text) { items_ = ReadListItems(text, FormatOf(*this)); }

const com::ClassInfo& List::Class() {
    using namespace com;
    // Built on the first call and shared by later ones. The closing lambda creates a List and
    // passes its reference on to the caller through detach.
    static const ClassInfo ci{kTypeName, guids::kClsidList, guids::kIidList, GUID_NULL, cCreatable,
        {
            Method<&List::AddItem>(L"AddItem", idAddItem, {{L"Item"}, {L"Index", pOptional, dInt(-1)}},
                L"Inserts an item at a 1-based position (-1, the default: appends); qelErrBadCall for a position beyond Count + "
                L"1"),
            Method<&List::Clear>(L"Clear", idClear, L"Removes all items"),
            Get<&List::Count>(L"Count", idCount, L"Returns the number of items"),
            Property<&List::Item, &List::SetItem>(L"Item", idItem, {{L"Index"}},
                L"The item at a 1-based position; reading outside 1 to Count raises qelErrIndexOutOfRange, writing beyond the "
                L"end adds empty items"),
            Property<&List::Items, &List::SetItems, Kind::Set>(L"Items", idItems,
                L"Returns a new Collection of the items; setting it takes the string items of any collection (qelErrBadPropValue "
                L"for others)"),
            Property<&List::Delimiter, &List::SetDelimiter>(L"Delimiter", idDelimiter,
                L"The string between two items (\" \" at first); qelErrBadPropValue for an empty one or one equal to a quote "
                L"string"),
            Property<&List::ListString, &List::SetListString>(L"ListString", idListString,
                L"The items as one list text, quoted where needed; assigning a text splits it into items"),
            Method<&List::NewEnum>(L"NewEnum", idNewEnum, L"Returns an enumerator over the items, for For Each",
                mHidden | mRestricted),
            Property<&List::QuoteBegin, &List::SetQuoteBegin>(L"QuoteBegin", idQuoteBegin,
                L"The string that opens a quoted stretch, in which delimiters do not split (empty at first)"),
            Property<&List::QuoteEnd, &List::SetQuoteEnd>(L"QuoteEnd", idQuoteEnd,
                L"The string that closes a quoted stretch (empty at first)"),
            Method<&List::RemoveItem>(L"RemoveItem", idRemoveItem, {{L"Index", pOptional, dInt(-1)}},
                L"Removes the item at a 1-based position (-1, the default: the last); qelErrBadCall outside 1 to Count"),
        },
        {}, L"The items of a delimited list with its delimiter and quote strings; creatable as Korvel10.List",
        [] { return com::New<List>().detach()->disp(); }};
    return ci;
}

List* CommandLineOf(LibraryObject& lib) {
    return &lib.shared<List>([] {
        auto l = com::New<List>();
        l->SetQuoteBegin(L"\"");
        l->SetQuoteEnd(L"\"");
        return l;
    });
}

}  // namespace k10::util
