// The ordered items of the library's collections: 1-based positions in order of addition,
// removal by tag, an enumerator over a snapshot, and the Index rule of Item and Remove.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "com/classinfo.h"
#include "com/enumvariant.h"
#include "com/ptr.h"
#include "com/values.h"
#include "com/variant.h"
#include "frame/errors.h"

namespace k10::frame {

// How an Index argument (as bound: by-reference Variants read through) addresses an item: by
// position (16- or 32-bit integer), by name (string), by object, or not at all.
struct Index {
    enum Kind { Position, Name, Object, Bad } kind;
    int32_t position = 0;
    std::wstring_view name;
};

inline Index ReadIndex(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2: return {Index::Position, v.iVal, {}};
    case VT_I4: return {Index::Position, v.lVal, {}};
    case VT_BSTR: return {Index::Name, 0, com::BstrView(v.bstrVal)};
    case VT_DISPATCH:
    case VT_UNKNOWN: return {Index::Object, 0, {}};
    default: return {Index::Bad, 0, {}};
    }
}

// T has tag() (unique per object) and disp().
template <class T>
class ItemList {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const std::vector<com::Ptr<T>>& items() const { return items_; }
    void Append(com::Ptr<T> item) { items_.push_back(std::move(item)); }
    // The item at a 1-based position; runtime error 9 outside 1 to Count.
    const com::Ptr<T>& At(int32_t position) const {
        if (position < 1 || position > Count()) RaiseRuntime(9);
        return items_[static_cast<size_t>(position - 1)];
    }
    // The item an Index argument names: by position (runtime error 9 outside 1 to Count) or by
    // name through find(std::wstring_view) (qelErrItemNotExistant when it answers nullptr);
    // qelErrBadParam for any other type. Errors carry the source of cls.
    template <class Find>
    com::Ptr<T> LocateByName(const VARIANT& index, Find find, const com::ClassInfo& cls) const {
        return Locate(
            index, Index::Name, [&] { return find(ReadIndex(index).name); }, cls);
    }
    // The same with an object instead of a name: find(const VARIANT&) looks the object up.
    template <class Find>
    com::Ptr<T> LocateByObject(const VARIANT& index, Find find, const com::ClassInfo& cls) const {
        return Locate(
            index, Index::Object, [&] { return find(index); }, cls);
    }
    // The first item in position order that match(const T&) accepts, or nullptr.
    template <class Match>
    T* FindFirst(Match match) const {
        for (const auto& p : items_)
            if (match(*p)) return p.get();
        return nullptr;
    }
    // Deletes every item through its own Delete, in position order, over a snapshot (an item's
    // Delete takes it out of this list).
    void DeleteEach() {
        for (const com::Ptr<T>& p : std::vector<com::Ptr<T>>(items_)) p->Delete();
    }
    // Takes the item with this tag out of the list; false when there is none. The item is
    // released after the list is consistent again.
    bool RemoveByTag(const std::wstring& tag) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const com::Ptr<T>& p) { return p->tag() == tag; });
        if (it == items_.end()) return false;
        com::Ptr<T> gone = std::move(*it);
        items_.erase(it);
        return true;
    }
    // The items taken out of the list (the caller releases them).
    std::vector<com::Ptr<T>> TakeAll() { return std::exchange(items_, {}); }
    com::Ptr<IEnumVARIANT> NewEnum() const {
        std::vector<com::Variant> snapshot;
        snapshot.reserve(items_.size());
        for (const auto& p : items_) snapshot.emplace_back(p->disp());
        return com::NewEnumerator(std::move(snapshot));
    }

private:
    template <class Find>
    com::Ptr<T> Locate(const VARIANT& index, Index::Kind key, Find find, const com::ClassInfo& cls) const {
        Index i = ReadIndex(index);
        if (i.kind == Index::Position) return At(i.position);
        if (i.kind != key) RaiseError(qelErrBadParam, cls);
        T* item = find();
        if (!item) RaiseError(qelErrItemNotExistant, cls);
        return com::Ptr<T>(item);
    }

    std::vector<com::Ptr<T>> items_;
};

}  // namespace k10::frame
