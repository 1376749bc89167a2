#include "expr/varsets.h"
#include "com/adapt.h"
#include "com/coerce.h"
#include "com/values.h"
#include "expr/varset.h"
#include "frame/guids.h"
#include "frame/library.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& VarSets::Class() {
    using namespace com;
    static const ClassInfo ci{L"VarSets", guids::kClsidVarSets, guids::kIidVarSets, GUID_NULL, 0,
        {
            Method<&VarSets::Add>(L"Add", 1, {{L"Name", pInOut | pOptional}},
                L"Adds a variable set, named when Name is given, and returns it; qelErrItemAlreadyExists for a name in use"),
            Method<&VarSets::Clear>(L"Clear", 2, L"Deletes every variable set"),
            Get<&VarSets::Count>(L"Count", 3, L"Returns the number of variable sets"),
            Get<&VarSets::Item>(L"Item", DISPID_VALUE, {{L"Index"}},
                L"Returns the set at a position (integer, from 1) or with a name (string); qelErrItemNotExistant for an unknown "
                L"name, qelErrBadParam for other types"),
            Method<&VarSets::NewEnum>(L"NewEnum", DISPID_NEWENUM, L"Returns an enumerator over the sets, for For Each",
                mHidden | mRestricted),
            Get<&GetLibrary>(L"Parent", 4, L"Returns the Library object"),
            Method<&VarSets::Remove>(L"Remove", 5, {{L"Index"}},
                L"Deletes the set at a position or with a name; runtime error 9 or qelErrItemNotExistant when there is none"),
        },
        {}, L"The library's variable sets (Global.VarSets)", nullptr};
    return ci;
}

VarSets::VarSets() : LibObject(Class()) {}

VarSets::~VarSets() {
    try {
        DeleteAll();
    } catch (...) {}
}

com::Ptr<VarSet> VarSets::Add(const VARIANT& name) {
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

void VarSets::DeleteAll() { items_.DeleteEach(); }

void VarSets::Clear() { DeleteAll(); }

com::Ptr<VarSet> VarSets::Item(const VARIANT& index) const {
    return items_.LocateByName(
        index, [this](std::wstring_view name) { return FindByName(name); }, Class());
}

void VarSets::Remove(const VARIANT& index) { Item(index)->Delete(); }

VarSet* VarSets::FindByName(std::wstring_view name) const {
    return items_.FindFirst([&](const VarSet& s) { return s.named() && s.rawName() == name; });
}

void VarSets::ShutDown() {
    MarkDeleted();
    DeleteAll();
    items_.TakeAll();
}

com::Ptr<IEnumVARIANT> VarSets::NewEnum() const { return items_.NewEnum(); }

void VarSets::RemoveByTag(const std::wstring& tag) { items_.RemoveByTag(tag); }

}  // namespace k10::expr
