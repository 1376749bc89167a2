// VarSets: the library's collection of variable sets.
#pragma once
#include "frame/itemlist.h"
#include "frame/library.h"
#include "frame/libobject.h"

namespace k10::expr {

class VarSet;

class VarSets : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"VarSets";
    static const com::ClassInfo& Class();
    VarSets();
    ~VarSets() override;

    com::Ptr<VarSet> Add(const VARIANT& name);
    void Clear();
    int32_t Count() const { return items_.Count(); }
    com::Ptr<VarSet> Item(const VARIANT& index) const;
    void Remove(const VARIANT& index);
    com::Ptr<IEnumVARIANT> NewEnum() const;

    // The first named set with this name, or null.
    VarSet* FindByName(std::wstring_view name) const;
    void RemoveByTag(const std::wstring& tag);
    // Library shutdown: deletes every set and refuses every member from then on.
    void ShutDown() override;

private:
    void DeleteAll();

    frame::ItemList<VarSet> items_;
    frame::LibraryUse libraryUse_;  // last: released right after the destructor body
};

}  // namespace k10::expr
