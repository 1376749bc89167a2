// NamedCollection: the shape the library's collection classes share. Items in order of
// addition, found by position or name (Locate), deleted through their own Delete (which takes
// them out through RemoveByTag), the owner link, shutdown, and the table entries Clear, Count,
// Item, NewEnum, Parent and Remove.
//
//   class Charts : public frame::NamedCollection<Charts, Chart> {...};         // the library's
//   class FncInfos : public frame::NamedCollection<FncInfos, FncInfo, Chart> {...};  // a chart's
//
// Self may hide Add, Item, Locate (how an Index finds an item), HasName (how FindByName matches)
// and ShutDown; BeforeRemove and MissingTag are its hooks into RemoveByTag.
#pragma once
#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "com/adapt.h"
#include "frame/errors.h"
#include "frame/itemlist.h"
#include "frame/library_object.h"
#include "frame/libobject.h"

namespace k10::frame {

// What the help texts of a collection's shared members say. The texts follow from the item
// nouns ("Deletes every <every, else one>", "Returns the number of <counted, else many>",
// "Returns the <one> at a position ...", "Returns an enumerator over the <many> ...", "Deletes
// the <one> at a position ..."); item and remove replace theirs where given.
struct CollectionNouns {
    const wchar_t* one;
    const wchar_t* many;
    const wchar_t* every = nullptr;
    const wchar_t* counted = nullptr;
};
struct CollectionHelp {
    CollectionNouns nouns;
    const wchar_t* parent = nullptr;  // a collection that the library shares: "Returns the Library object"
    const wchar_t* item = nullptr;
    const wchar_t* remove = nullptr;
    const wchar_t* add = nullptr;  // given: the shared Add(Name) is in the table with this help
};

// Owner: the library class that holds the collection, or Library for one the library shares
// (it then counts as a holder of the library while it lives).
template <class Self, class T, class Owner = LibraryObject>
class NamedCollection : public LibObject {
    static constexpr bool kShared = std::is_same_v<Owner, LibraryObject>;

public:
    // Adds an item with a name no other item has (qelErrItemAlreadyExists).
    com::Ptr<T> Add(std::wstring_view name) {
        if (FindByName(name)) Raise(qelErrItemAlreadyExists);
        com::Ptr<T> item = com::New<T>();
        item->SetParent(&self());
        item->SetName(name);
        items_.Append(item);
        return item;
    }
    void Clear() { DeleteAll(); }
    int32_t Count() const { return items_.Count(); }
    com::Ptr<T> Item(const VARIANT& index) const { return self().Locate(index); }
    com::Ptr<IEnumVARIANT> NewEnum() const { return items_.NewEnum(); }
    Owner* Parent() const requires(!kShared) { return owner_.get(); }
    void Remove(const VARIANT& index) { self().Locate(index)->Delete(); }

    const std::vector<com::Ptr<T>>& items() const { return items_.items(); }
    // The item at a position or with a name; runtime error 9 outside 1 to Count,
    // qelErrItemNotExistant for an unknown name, qelErrBadParam for other types.
    com::Ptr<T> Locate(const VARIANT& index) const {
        return items_.LocateByName(
            index, [this](std::wstring_view name) { return FindByName(name); }, Self::Class());
    }
    static bool HasName(const T& item, std::wstring_view name) { return item.Name() == name; }
    // The first item with this name, or null.
    T* FindByName(std::wstring_view name) const {
        return items_.FindFirst([&](const T& item) { return Self::HasName(item, name); });
    }
    // Called by an item that leaves the collection.
    void RemoveByTag(const std::wstring& tag) {
        BeforeRemove();
        if (!items_.RemoveByTag(tag)) MissingTag();
    }
    // Set once, by the owner that made the collection (qelErrUnexpected otherwise).
    void SetParent(Owner* owner) requires(!kShared) {
        if (owner_ || !owner) Raise(qelErrUnexpected);
        owner_ = com::Ptr<Owner>(owner);
    }
    void DeleteAll() { items_.DeleteEach(); }
    // Deletes every item, drops the owner and refuses every member from then on.
    // An owned collection keeps itself alive meanwhile (its owner may hold the last reference).
    void ShutDown() override {
        com::Ptr<Self> keep(kShared ? nullptr : &self());
        MarkDeleted();
        DeleteAll();
        items_.TakeAll();
        if constexpr (!kShared) owner_.reset();
    }

    // The class of Self: its table is Members(h, own); clsid, iid and help as in com::ClassInfo.
    static const com::ClassInfo& CollectionClass(const GUID& clsid, const GUID& iid, const wchar_t* help, const CollectionHelp& h,
        std::initializer_list<com::MemberList::Entry> own = {}) {
        static const com::ClassInfo ci{Self::kTypeName, clsid, iid, GUID_NULL, 0, Members(h, own), {}, help, nullptr};
        return ci;
    }

    // The table: own (the members of Self alone, Add among them unless h.add is given) and the
    // shared members, in name order, with the ids of Self's enum (idAdd, idClear, idCount,
    // idParent, idRemove).
    static com::MemberList Members(const CollectionHelp& h, std::initializer_list<com::MemberList::Entry> own) {
        using namespace com;
        const std::wstring one = h.nouns.one, many = h.nouns.many;
        const std::wstring anyItem =
            L" at a position (integer, from 1) or with a name (string); runtime error 9 or "
            L"qelErrItemNotExistant when there is none";
        const std::wstring notThere =
            L" at a position or with a name; runtime error 9 or qelErrItemNotExistant when there is none";
        // The tables keep pointers to the texts: one set per class, made with its table.
        static const std::wstring texts[] = {L"Deletes every " + std::wstring(h.nouns.every ? h.nouns.every : h.nouns.one),
            L"Returns the number of " + std::wstring(h.nouns.counted ? h.nouns.counted : h.nouns.many),
            h.item ? h.item : L"Returns the " + one + anyItem, L"Returns an enumerator over the " + many + L", for For Each",
            h.remove ? h.remove : L"Deletes the " + one + notThere};
        MemberList m(own);
        if (h.add) m.push_back(Method<&Self::Add>(L"Add", Self::idAdd, {{L"Name"}}, h.add));
        m.push_back(Method<&Self::Clear>(L"Clear", Self::idClear, texts[0].c_str()));
        m.push_back(Get<&Self::Count>(L"Count", Self::idCount, texts[1].c_str()));
        m.push_back(Get<&Self::Item>(L"Item", DISPID_VALUE, {{L"Index"}}, texts[2].c_str()));
        m.push_back(Method<&Self::NewEnum>(L"NewEnum", DISPID_NEWENUM, texts[3].c_str(), mHidden | mRestricted));
        if constexpr (kShared)
            m.push_back(Get<&GetLibrary>(L"Parent", Self::idParent, h.parent ? h.parent : L"Returns the Library object"));
        else m.push_back(Get<&Self::Parent>(L"Parent", Self::idParent, h.parent));
        m.push_back(Method<&Self::Remove>(L"Remove", Self::idRemove, {{L"Index"}}, texts[4].c_str()));
        std::stable_sort(m.begin(), m.end(), [](const Member& a, const Member& b) { return std::wcscmp(a.name, b.name) < 0; });
        return m;
    }

protected:
    NamedCollection() : LibObject(Self::Class()) {}
    ~NamedCollection() override {
        try {
            DeleteAll();
        } catch (...) {}
    }
    // Leaves the owner (see LibObject::LeaveParent).
    void LeaveOwner() requires(!kShared) { LeaveParent(owner_); }
    // Before an item leaves (also while the collection is destroyed: then this base's).
    virtual void BeforeRemove() {}
    // RemoveByTag found no item with the tag.
    virtual void MissingTag() {}

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }

    // Declared before the items: released after them.
    std::conditional_t<kShared, LibraryUse, com::Ptr<Owner>> owner_;

protected:
    ItemList<T> items_;
};

}  // namespace k10::frame
