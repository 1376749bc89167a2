#include "expr/varset.h"
#include "com/adapt.h"
#include "expr/variable.h"
#include "expr/varsets.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& VarSet::Class() {
    using namespace com;
    static const ClassInfo ci{L"VarSet", guids::kClsidVarSet, guids::kIidVarSet, GUID_NULL, 0,
        {
            Method<&VarSet::Add>(L"Add", 1, {{L"Name"}},
                L"Adds a variable with a one-character name and the value 0 and returns it; qelErrItemAlreadyExists or "
                L"qelErrBadCall for another length"),
            Method<&VarSet::Clear>(L"Clear", 2, L"Deletes every variable of the set"),
            Get<&VarSet::Count>(L"Count", 3, L"Returns the number of variables"),
            Method<&VarSet::Delete>(L"Delete", 4,
                L"Deletes the set and its variables; afterwards every member raises qelErrAwaitTerm"),
            Property<&VarSet::isExplicit, &VarSet::SetExplicit>(L"Explicit", 5,
                L"When True, Item and terms refuse a name not in the set (qelErrItemNotExistant) instead of adding it; False at "
                L"first",
                L"Sets whether Item and terms refuse names that are not in the set"),
            Get<&VarSet::Item>(L"Item", DISPID_VALUE, {{L"Index"}},
                L"Returns the variable at a position (integer, from 1) or with a name (string), adding a missing name unless "
                L"Explicit; qelErrBadParam for other types"),
            Property<&VarSet::Name, &VarSet::SetName>(L"Name", 6,
                L"The set's name, unique among the sets; reading raises qelErrBadCallContext while the set has none",
                L"Names the set; qelErrItemAlreadyExists for a name in use, its own included"),
            Method<&VarSet::NewEnum>(L"NewEnum", DISPID_NEWENUM, L"Returns an enumerator over the variables, for For Each",
                mHidden | mRestricted),
            Get<&VarSet::Parent>(L"Parent", 7, L"Returns the VarSets collection that holds the set"),
            Method<&VarSet::Remove>(L"Remove", 8, {{L"Index"}},
                L"Deletes the variable at a position or with a name; runtime error 9 or qelErrItemNotExistant when there is "
                L"none"),
        },
        {}, L"A set of one-letter variables that terms read; made by VarSets.Add", nullptr};
    return ci;
}

VarSet::VarSet() : LibObject(Class()) {}

VarSet::~VarSet() {
    try {
        DeleteAll();
    } catch (...) {}
}

void VarSet::SetParent(VarSets* parent) {
    if (parent_ || !parent) Raise(qelErrUnexpected);
    parent_ = com::Ptr<VarSets>(parent);
}

com::Ptr<Variable> VarSet::Add(std::wstring_view name) {
    if (FindByName(name)) Raise(qelErrItemAlreadyExists);
    com::Ptr<Variable> v = com::New<Variable>();
    v->SetParent(this);
    items_.Append(v);
    try {
        v->SetName(name);
    } catch (const Error&) {
        v->Delete();
        Raise(qelErrBadCall);
    }
    return v;
}

void VarSet::DeleteAll() { items_.DeleteEach(); }

void VarSet::Clear() { DeleteAll(); }

void VarSet::Delete() {
    CheckNotDeleted();
    com::Ptr<VarSet> keep(this);
    MarkDeleted();
    LeaveParent(parent_);
    try {
        DeleteAll();
    } catch (...) {}
}

com::Ptr<Variable> VarSet::ItemByName(std::wstring_view name) {
    if (Variable* v = FindByName(name)) return com::Ptr<Variable>(v);
    if (explicit_) Raise(qelErrItemNotExistant);
    return Add(name);
}

com::Ptr<Variable> VarSet::Item(const VARIANT& index) {
    Index i = ReadIndex(index);
    if (i.kind == Index::Position) return items_.At(i.position);
    if (i.kind != Index::Name) Raise(qelErrBadParam);
    return ItemByName(i.name);
}

const std::wstring& VarSet::Name() const {
    if (!named_) Raise(qelErrBadCallContext);
    return name_;
}

void VarSet::SetName(std::wstring_view name) {
    if (parent_ && parent_->FindByName(name)) Raise(qelErrItemAlreadyExists);
    name_.assign(name);
    named_ = true;
}

void VarSet::Remove(const VARIANT& index) {
    items_
        .LocateByName(
            index, [this](std::wstring_view name) { return FindByName(name); }, Class())
        ->Delete();
}

Variable* VarSet::FindByName(std::wstring_view name) const {
    return items_.FindFirst([&](const Variable& v) { return v.Name() == name; });
}

double VarSet::ValueOf(wchar_t letter) {
    CheckNotDeleted();
    Variable* known = letter < letters_.size() ? letters_[letter] : nullptr;
    double d;
    if (known && known->ConstantValue(d)) return d;
    com::Ptr<Variable> v = known ? com::Ptr<Variable>(known) : ItemByName(std::wstring_view(&letter, 1));
    if (letter < letters_.size()) letters_[letter] = v.get();
    return v->Value();
}

com::Ptr<IEnumVARIANT> VarSet::NewEnum() const { return items_.NewEnum(); }

void VarSet::RemoveByTag(const std::wstring& tag) {
    ForgetLetters();
    items_.RemoveByTag(tag);
}

}  // namespace k10::expr
