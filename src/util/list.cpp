#include "util/list.h"
#include <new>
#include <stdexcept>
#include "com/call.h"
#include "com/enumvariant.h"
#include "com/latebound.h"
#include "frame/collection.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "util/lists.h"

namespace k10::util {

using namespace k10::frame;

namespace {
[[noreturn]] void Fail(HRESULT n) { RaiseError(n, L"List"); }

ListFormat FormatOf(const List& l) { return {l.Delimiter(), l.QuoteBegin(), l.QuoteEnd()}; }
}  // namespace

void List::AddItem(std::wstring_view item, int32_t index) {
    if (index != -1 && (index < 1 || index > Count() + 1)) Fail(qelErrBadCall);
    size_t at = index == -1 ? items_.size() : static_cast<size_t>(index - 1);
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), std::wstring(item));
}

void List::RemoveItem(int32_t index) {
    if (index == -1 && items_.empty()) RaiseRuntime(9);
    if (index != -1 && (index < 1 || index > Count())) Fail(qelErrBadCall);
    size_t at = index == -1 ? items_.size() - 1 : static_cast<size_t>(index - 1);
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(at));
}

const std::wstring& List::Item(int32_t index) const {
    if (index < 1 || index > Count()) Fail(qelErrIndexOutOfRange);
    return items_[static_cast<size_t>(index - 1)];
}

void List::SetItem(int32_t index, std::wstring_view value) {
    if (index < 1) Fail(qelErrIndexOutOfRange);
    std::wstring v(value);
    if (index > Count()) {
        try {
            items_.resize(static_cast<size_t>(index));
        } catch (const std::length_error&) {
            RaiseRuntime(7);
        } catch (const std::bad_alloc&) {
            RaiseRuntime(7);
        }
    }
    items_[static_cast<size_t>(index - 1)] = std::move(v);
}

void List::SetItems(IDispatch* coll) {
    std::vector<std::wstring> next;
    if (coll) {
        for (const com::Variant& v : com::ItemsOf(coll)) {
            if (v.vt() != VT_BSTR) Fail(qelErrBadPropValue);
            BSTR s = v.raw().bstrVal;
            next.emplace_back(s ? std::wstring_view(s, SysStringLen(s)) : std::wstring_view());
        }
    }
    items_ = std::move(next);
}

void List::SetDelimiter(std::wstring_view d) {
    if (d.empty() || d == quoteBegin_ || d == quoteEnd_) Fail(qelErrBadPropValue);
    delimiter_ = d;
}

void List::SetQuoteBegin(std::wstring_view q) {
    if (q == delimiter_) Fail(qelErrBadPropValue);
    quoteBegin_ = q;
}

void List::SetQuoteEnd(std::wstring_view q) {
    if (q == delimiter_) Fail(qelErrBadPropValue);
    quoteEnd_ = q;
}

std::wstring List::ListString() const {
    return WriteList(items_.size(), [&](size_t i) { return std::wstring_view(items_[i]); }, FormatOf(*this));
}

void List::SetListString(std::wstring_view text) { items_ = ReadListItems(text, FormatOf(*this)); }

const com::ClassInfo& List::Class() {
    using namespace com;
    static const ClassInfo ci{
        L"List", guids::kClsidList, guids::kIidList, GUID_NULL, cCreatable,
        {
            {L"AddItem", 1, Kind::Method, tVoid, {{L"Item", tStr}, {L"Index", tI4, pOptional, dInt(-1)}},
             [](Call& c) { c.self<List>().AddItem(c.str(0), c.i4(1)); },
             L"Inserts an item at a 1-based position (-1: appends)"},
            {L"Clear", 2, Kind::Method, tVoid, {}, [](Call& c) { c.self<List>().Clear(); }, L"Removes all items"},
            {L"Count", 3, Kind::Get, tI4, {}, [](Call& c) { c.ret(c.self<List>().Count()); }, L"Number of items"},
            {L"Item", 4, Kind::Get, tStr, {{L"Index", tI4}},
             [](Call& c) { c.ret(Variant(std::wstring_view(c.self<List>().Item(c.i4(0))))); }, L"The item at a 1-based position"},
            {L"Item", 4, Kind::Let, tVoid, {{L"Index", tI4}, {L"RHS", tStr}},
             [](Call& c) { c.self<List>().SetItem(c.i4(0), c.str(1)); }},
            {L"Items", 5, Kind::Get, tObj(L"Collection"), {},
             [](Call& c) { c.ret(Variant(CollectionOf(c.self<List>().Items())->disp())); },
             L"A new collection holding the items"},
            {L"Items", 5, Kind::Set, tVoid, {{L"RHS", tObj(L"Collection")}},
             [](Call& c) { c.self<List>().SetItems(c.obj(0)); }},
            {L"Delimiter", 6, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<List>().Delimiter()))); },
             L"The string between two items"},
            {L"Delimiter", 6, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<List>().SetDelimiter(c.str(0)); }},
            {L"ListString", 7, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<List>().ListString()))); },
             L"The items as one list text"},
            {L"ListString", 7, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<List>().SetListString(c.str(0)); }},
            {L"NewEnum", DISPID_NEWENUM, Kind::Method, tUnk, {},
             [](Call& c) {
                 std::vector<Variant> items;
                 for (const auto& s : c.self<List>().Items()) items.emplace_back(std::wstring_view(s));
                 auto e = Ptr<IEnumVARIANT>::adopt(NewEnumerator(std::move(items)));
                 c.ret(Variant(static_cast<IUnknown*>(e.get())));
             },
             nullptr, mHidden | mRestricted},
            {L"QuoteBegin", 8, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<List>().QuoteBegin()))); },
             L"The string that opens a quoted stretch"},
            {L"QuoteBegin", 8, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<List>().SetQuoteBegin(c.str(0)); }},
            {L"QuoteEnd", 9, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<List>().QuoteEnd()))); },
             L"The string that closes a quoted stretch"},
            {L"QuoteEnd", 9, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<List>().SetQuoteEnd(c.str(0)); }},
            {L"RemoveItem", 10, Kind::Method, tVoid, {{L"Index", tI4, pOptional, dInt(-1)}},
             [](Call& c) { c.self<List>().RemoveItem(c.i4(0)); }, L"Removes the item at a 1-based position (-1: the last)"},
        },
        {}, L"The items of a delimited list with its delimiter and quote strings",
        [] { return com::New<List>().detach()->disp(); }};
    return ci;
}

IDispatch* CommandLineOf(Library& lib) {
    return lib.shared<List>([] {
        auto l = com::New<List>();
        l->SetQuoteBegin(L"\"");
        l->SetQuoteEnd(L"\"");
        return l;
    }).disp();
}

}  // namespace k10::util
