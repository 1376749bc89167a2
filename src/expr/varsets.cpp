#include "expr/varsets.h"
#include "com/adapt.h"
#include "com/coerce.h"
#include "com/values.h"
#include "expr/varset.h"
#include "frame/guids.h"
#include "frame/library_object.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& VarSets::Class() {
    using namespace com;
    return CollectionClass(guids::kClsidVarSets, guids::kIidVarSets, L"The library's variable sets (Global.VarSets)",
        {.nouns = {L"set", L"sets", L"variable set", L"variable sets"},
            .item = L"Returns the set at a position (integer, from 1) or with a name (string); qelErrItemNotExistant for an "
                    L"unknown name, qelErrBadParam for other types"},
        {
            Method<&VarSets::Add>(L"Add", idAdd, {{L"Name", pInOut | pOptional}},
                L"Adds a variable set, named when Name is given, and returns it; qelErrItemAlreadyExists for a name in "
                L"use"),
        });
}

VarSets::VarSets() = default;
VarSets::~VarSets() = default;

com::Ptr<VarSet> VarSets::Add(com::InOut<VARIANT> nameArg) {
    const VARIANT& name = nameArg.get();
    const bool named = !com::IsMissing(name);
    std::wstring text;
    if (named) {
        Variant s;
        if (FAILED(com::TryCoerce(name, VT_BSTR, s))) Raise(qelErrBadParam);
        text = com::BstrView(s.raw());
    }
    com::Ptr<VarSet> set = com::New<VarSet>();
    set->SetParent(this);
    items_.Append(set);
    if (named) {
        if (FindByName(text)) {
            set->Delete();
            Raise(qelErrItemAlreadyExists);
        }
        set->SetName(text);
    }
    return set;
}

// An unnamed set holds an empty string, so without the named() test a search for "" would find it.
bool VarSets::HasName(const VarSet& set, std::wstring_view name) { return set.named() && set.rawName() == name; }

}  // namespace k10::expr
