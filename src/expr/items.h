// The ordered items of VarSets and VarSet: 1-based positions in order of creation, removal
// by tag, and the Index rule of Item and Remove.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>
#include "com/enumvariant.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "frame/errors.h"

namespace k10::expr {

// How an Index argument addresses an item: by position (16- or 32-bit integer), by name
// (string), or not at all (every other type: the caller raises qelErrBadParam).
struct Index {
    enum Kind { Position, Name, Bad } kind;
    int32_t position = 0;
    std::wstring_view name;
};

inline Index ReadIndex(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2: return {Index::Position, v.iVal, {}};
    case VT_I4: return {Index::Position, v.lVal, {}};
    case VT_BSTR: return {Index::Name, 0, {v.bstrVal, SysStringLen(v.bstrVal)}};
    default: return {Index::Bad, 0, {}};
    }
}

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
    // name through find (qelErrItemNotExistant when absent); qelErrBadParam for other types.
    // cls is the raising class.
    template <class Find>
    com::Ptr<T> Locate(const VARIANT& index, Find find, const wchar_t* cls) const {
        Index i = ReadIndex(index);
        if (i.kind == Index::Position) return At(i.position);
        if (i.kind == Index::Bad) RaiseError(qelErrBadParam, cls);
        T* item = find(i.name);
        if (!item) RaiseError(qelErrItemNotExistant, cls);
        return com::Ptr<T>(item);
    }
    void RemoveByTag(const std::wstring& tag) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const com::Ptr<T>& p) { return p->tag() == tag; });
        if (it == items_.end()) return;
        com::Ptr<T> gone = std::move(*it);
        items_.erase(it);
    }
    // The items taken out of the list (the caller releases them).
    std::vector<com::Ptr<T>> TakeAll() { return std::exchange(items_, {}); }
    IEnumVARIANT* NewEnum() const {
        std::vector<com::Variant> snapshot;
        snapshot.reserve(items_.size());
        for (const auto& p : items_) snapshot.emplace_back(p->disp());
        return com::NewEnumerator(std::move(snapshot));
    }

private:
    std::vector<com::Ptr<T>> items_;
};

}  // namespace k10::expr
