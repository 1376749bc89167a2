#include "expr/varset.h"
#include "com/adapt.h"
#include "expr/variable.h"
#include "expr/varsets.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& VarSet::Class() {
    using namespace com;
    return CollectionClass(guids::kClsidVarSet, guids::kIidVarSet,
        L"A set of one-letter variables that terms read; made by VarSets.Add",
        {.nouns = {L"variable", L"variables", L"variable of the set"},
            .parent = L"Returns the VarSets collection that holds the set",
            .item = L"Returns the variable at a position (integer, from 1) or with a name (string), adding a missing name "
                    L"unless Explicit; qelErrBadParam for other types"},
        {
            Method<&VarSet::Add>(L"Add", idAdd, {{L"Name"}},
                L"Adds a variable with a one-character name and the value 0 and returns it; qelErrItemAlreadyExists or "
                L"qelErrBadCall for another length"),
            Method<&VarSet::Delete>(L"Delete", idDelete,
                L"Deletes the set and its variables; afterwards every member raises qelErrAwaitTerm"),
            Property<&VarSet::Explicit, &VarSet::SetExplicit>(L"Explicit", idExplicit,
                L"When True, Item and terms refuse a name not in the set (qelErrItemNotExistant) instead of adding it; False "
                L"at first",
                L"Sets whether Item and terms refuse names that are not in the set"),
            Property<&VarSet::Name, &VarSet::SetName>(L"Name", idName,
                L"The set's name, unique among the sets; reading raises qelErrBadCallContext while the set has none",
                L"Names the set; qelErrItemAlreadyExists for a name in use, its own included"),
        });
}

VarSet::VarSet() = default;
VarSet::~VarSet() = default;

com::Ptr<Variable> VarSet::Add(std::wstring_view name) {
    // Checked before the try block, where a duplicate's error would turn into qelErrBadCall.
    if (FindByName(name)) Raise(qelErrItemAlreadyExists);
    com::Ptr<Variable> v = com::New<Variable>();
    v->SetParent(this);
    items_.Append(v);
    try {
        v->SetName(name);
    } catch (const Error&) {
        // The variable joined the set before it was named, so a refused name has to take it out
        // again.
        v->Delete();
        Raise(qelErrBadCall);
    }
    return v;
}

void VarSet::Delete() {
    CheckNotDeleted();
    // Leaving the owner can drop the collection's reference; this one keeps the set alive until
    // its variables are deleted.
    com::Ptr<VarSet> keep(this);
    MarkDeleted();
    LeaveOwner();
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
    // A separate flag decides this, so an empty string that was set still counts as a name.
    if (!named_) Raise(qelErrBadCallContext);
    return name_;
}

void VarSet::SetName(std::wstring_view name) {
    if (Parent() && Parent()->FindByName(name)) Raise(qelErrItemAlreadyExists);
    name_.assign(name);
    named_ = true;
}

double VarSet::LookUpValueOf(wchar_t letter) {
    // Letters below 128 use the cache: 'x' (120) has a slot, while a letter with code 233 is
    // searched by name on each read. A cached variable still gets here when its term is no
    // constant and must be evaluated.
    Variable* known = letter < letters_.size() ? letters_[letter] : nullptr;
    // The counted reference holds the variable while Value() runs, which the raw pointer in
    // letters_ would not.
    com::Ptr<Variable> v = known ? com::Ptr<Variable>(known) : ItemByName(std::wstring_view(&letter, 1));
    if (letter < letters_.size()) letters_[letter] = v.get();
    return v->Value();
}

}  // namespace k10::expr
