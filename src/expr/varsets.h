// VarSets: the library's collection of variable sets.
#pragma once
#include "frame/named_collection.h"

namespace k10::expr {

class VarSet;

class VarSets : public frame::NamedCollection<VarSets, VarSet> {
public:
    static constexpr const wchar_t* kTypeName = L"VarSets";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idAdd = 1, idClear = 2, idCount = 3, idParent = 4, idRemove = 5 };
    VarSets();
    ~VarSets() override;

    // A set, named when a name is given (one no other set has).
    com::Ptr<VarSet> Add(com::InOut<VARIANT> name);  // by reference, as clients declare it; only read
    // Only named sets have a name to find.
    static bool HasName(const VarSet& set, std::wstring_view name);
};

}  // namespace k10::expr
