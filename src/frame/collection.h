// Collection: ordered Variants at 1-based positions, with optional unique keys compared
// without regard to case.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "com/object.h"
#include "com/variant.h"

namespace k10::frame {

class Collection : public com::Object {
public:
    static constexpr const wchar_t* kTypeName = L"Collection";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idValue = DISPID_VALUE, idAdd = 1, idCount = 2, idRemove = 3, idNewEnum = DISPID_NEWENUM };
    Collection();

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Adds item with an optional key before or after the item named by a position or key
    // (pass missing Variants for what is not given). Runtime errors 457, 5, 9 as the runtime's.
    void Add(const VARIANT& item, const VARIANT& key, const VARIANT& before, const VARIANT& after);
    void Add(com::Variant item, std::wstring_view key);
    const com::Variant& Item(const VARIANT& index) const;
    void Remove(const VARIANT& index);
    std::vector<com::Variant> Snapshot() const;
    // An enumerator over the items as they are now.
    com::Ptr<IEnumVARIANT> NewEnum() const;

private:
    struct Entry {
        com::Variant item;
        std::wstring key;  // folded; empty: no key
    };
    size_t positionOf(const VARIANT& index) const;
    void insert(size_t at, com::Variant item, std::wstring folded);

    std::vector<std::unique_ptr<Entry>> items_;
    std::unordered_map<std::wstring, Entry*> keys_;
};

// The key folded for comparison without regard to case.
std::wstring FoldKey(std::wstring_view key);

}  // namespace k10::frame
