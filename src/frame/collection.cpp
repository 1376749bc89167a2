/*
 * Keeps items in a vector for their order and finds keyed ones through a map from folded key to
 * entry. Every index argument goes through positionOf, which turns a position, key or object into
 * a 0-based offset; both Add overloads end in insert. The vector owns the entries and the map only
 * points at them, so each change has to keep the two in step. Errors leave as exceptions from
 * RaiseRuntime.
 */
#include "frame/collection.h"
#include <algorithm>
#include "com/adapt.h"
#include "com/coerce.h"
#include "com/enumvariant.h"
#include "com/latebound.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::frame {

using com::IsMissing;
using com::Variant;

// The invariant locale makes the result independent of the user's settings: "ab" and "Ab" both
// become "AB". An empty key returns early because LCMapStringW rejects a length of 0, and a failed
// mapping falls back to the key unchanged.
std::wstring FoldKey(std::wstring_view key) {
    if (key.empty()) return {};
    int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n <= 0 || LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()), out.data(), n) != n)
        return std::wstring(key);
    return out;
}

namespace {
// The default value of an object given as an Index: runtime error 91 for Nothing, 13 for an
// object without one (its dispatch refused the call) or whose value is an object again; an
// error its default member raised reaches the caller unchanged.
Variant DefaultValueOf(IDispatch* obj) {
    if (!obj) RaiseRuntime(91);
    Variant value;
    try {
        value = com::Invoke(obj, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    } catch (const com::Error& e) {
        // A refusal such as DISP_E_MEMBERNOTFOUND (0x80020003) has the dispatch facility and
        // becomes 13; 0x800A0009 has another facility and passes through.
        if (HRESULT_FACILITY(e.number) == FACILITY_DISPATCH) RaiseRuntime(13);
        throw;
    }
    if (value.vt() == VT_DISPATCH || value.vt() == VT_UNKNOWN) RaiseRuntime(13);
    return value;
}

// The Add of the member table (the other overload is for C++ callers).
constexpr void (Collection::*kAutomationAdd)(const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&) = &Collection::Add;
}  // namespace

const com::ClassInfo& Collection::Class() {
    using namespace com;
    // Item carries DISPID_VALUE, which makes it the default member, and NewEnum carries
    // DISPID_NEWENUM, which For Each asks for. In the creation function, detach gives up the
    // pointer's reference so that the new object outlives the temporary.
    static const ClassInfo ci{kTypeName, guids::kClsidCollection, guids::kIidCollection, GUID_NULL, cCreatable,
        {
            Method<&Collection::Item>(L"Item", idValue, {{L"Index"}},
                L"Returns the item at a position (from 1) or with a key; runtime error 9 for a position outside 1 to Count, 5 "
                L"for an unknown key"),
            Method<kAutomationAdd>(L"Add", idAdd, {{L"Item"}, {L"Key", pOptional}, {L"Before", pOptional}, {L"After", pOptional}},
                L"Adds an item, under a unique Key when given, before or after another item; runtime error 457 for a key in use"),
            Get<&Collection::Count>(L"Count", idCount, L"Returns the number of items"),
            Method<&Collection::Remove>(L"Remove", idRemove, {{L"Index"}},
                L"Removes the item at a position or with a key; runtime error 9 or 5 when there is none"),
            Method<&Collection::NewEnum>(L"NewEnum", idNewEnum, L"Returns an enumerator over the items, for For Each",
                mHidden | mRestricted),
        },
        {},
        L"An ordered collection of items with optional unique keys (keys compare without case); creatable as Korvel10.Collection",
        [] { return com::New<Collection>().detach()->disp(); }};
    return ci;
}

Collection::Collection() : com::Object(Class()) {}

size_t Collection::positionOf(const VARIANT& index) const {
    const VARIANT& v = com::Deref(index);
    if (v.vt == VT_BSTR) {
        auto it = keys_.find(FoldKey(com::BstrView(v.bstrVal)));
        if (it == keys_.end()) RaiseRuntime(5);
        // The map gives the entry but not its place, so a lookup by key costs a linear search.
        auto pos = std::find_if(items_.begin(), items_.end(), [&](const auto& e) { return e.get() == it->second; });
        return static_cast<size_t>(pos - items_.begin());
    }
    // Caught before the coercion, which would turn Empty into 0 and report 9 instead of 5.
    if (v.vt == VT_EMPTY || v.vt == VT_NULL || v.vt == VT_ERROR) RaiseRuntime(v.vt == VT_NULL ? 94 : 5);
    if (v.vt == VT_DISPATCH) return positionOf(DefaultValueOf(v.pdispVal).raw());
    int32_t n = com::Coerce(v, VT_I4).raw().lVal;
    if (n < 1 || n > Count()) RaiseRuntime(9);
    return static_cast<size_t>(n - 1);
}

void Collection::insert(size_t at, Variant item, std::wstring folded) {
    auto e = std::make_unique<Entry>(Entry{std::move(item), std::move(folded)});
    Entry* raw = e.get();
    // Checked again although Add has looked already: evaluating an object given as Before or After
    // can run foreign code that adds the same key meanwhile.
    if (!raw->key.empty() && !keys_.emplace(raw->key, raw).second) RaiseRuntime(457);
    try {
        items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), std::move(e));
    } catch (...) {
        // Without this the map would keep a pointer to an entry that is about to be freed.
        if (!raw->key.empty()) keys_.erase(raw->key);
        throw;
    }
}

void Collection::Add(const VARIANT& item, const VARIANT& key, const VARIANT& before, const VARIANT& after) {
    std::wstring folded;
    if (!IsMissing(key)) {
        Variant k = com::Coerce(key, VT_BSTR);
        folded = FoldKey(com::BstrView(k.raw().bstrVal));
    }
    // An empty key counts as no key, so several items may have one.
    if (!folded.empty() && keys_.count(folded)) RaiseRuntime(457);
    bool hasBefore = !IsMissing(before), hasAfter = !IsMissing(after);
    if (hasBefore && hasAfter) RaiseRuntime(5);
    size_t at = items_.size();
    if (hasBefore) at = positionOf(before);
    // With After = 1, positionOf gives 0 and the new item goes to offset 1, position 2.
    if (hasAfter) at = positionOf(after) + 1;
    insert(at, Variant(item), std::move(folded));
}

void Collection::Add(Variant item, std::wstring_view key) {
    insert(items_.size(), std::move(item), FoldKey(key));  // insert refuses a key in use
}

// The reference is valid until that item is removed.
const Variant& Collection::Item(const VARIANT& index) const { return items_[positionOf(index)]->item; }

void Collection::Remove(const VARIANT& index) {
    size_t at = positionOf(index);
    if (!items_[at]->key.empty()) keys_.erase(items_[at]->key);
    // Releasing the item can run foreign code that calls back into this collection, so the entry
    // is held until the vector and map agree again.
    auto gone = std::move(items_[at]);
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(at));
}

com::Ptr<IEnumVARIANT> Collection::NewEnum() const { return com::NewEnumerator(Snapshot()); }

std::vector<Variant> Collection::Snapshot() const {
    std::vector<Variant> out;
    out.reserve(items_.size());
    for (const auto& e : items_) out.push_back(e->item);
    return out;
}

}  // namespace k10::frame
