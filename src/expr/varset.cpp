#include "expr/varset.h"
#include "com/call.h"
#include "expr/variable.h"
#include "expr/varsets.h"
#include "frame/guids.h"

namespace k10::expr {

using namespace k10::frame;

const com::ClassInfo& VarSet::Class() {
    using namespace com;
    static const ClassInfo ci{
        L"VarSet", guids::kClsidVarSet, guids::kIidVarSet, GUID_NULL, 0,
        {
            {L"Add", 1, Kind::Method, tObj(L"Variable"), {{L"Name", tStr}},
             [](Call& c) { c.ret(Variant(c.self<VarSet>().Add(c.str(0))->disp())); },
             L"Adds a variable with a one-character name"},
            {L"Clear", 2, Kind::Method, tVoid, {}, [](Call& c) { c.self<VarSet>().Clear(); },
             L"Deletes every variable"},
            {L"Count", 3, Kind::Get, tI4, {}, [](Call& c) { c.ret(c.self<VarSet>().Count()); },
             L"Number of variables"},
            {L"Delete", 4, Kind::Method, tVoid, {}, [](Call& c) { c.self<VarSet>().Delete(); },
             L"Deletes the set and its variables"},
            {L"Explicit", 5, Kind::Get, tBool, {}, [](Call& c) { c.ret(c.self<VarSet>().isExplicit()); },
             L"True: Item refuses names that are not in the set instead of adding them"},
            {L"Explicit", 5, Kind::Let, tVoid, {{L"RHS", tBool}}, [](Call& c) { c.self<VarSet>().SetExplicit(c.b(0)); },
             L"True: Item refuses names that are not in the set instead of adding them"},
            {L"Item", DISPID_VALUE, Kind::Get, tObj(L"Variable"), {{L"Index", tVar}},
             [](Call& c) { c.ret(Variant(c.self<VarSet>().Item(c[0].raw())->disp())); },
             L"The variable at a position (integer) or with a name (string)"},
            {L"Name", 6, Kind::Get, tStr, {}, [](Call& c) { c.ret(Variant(std::wstring_view(c.self<VarSet>().Name()))); },
             L"The set's name"},
            {L"Name", 6, Kind::Let, tVoid, {{L"RHS", tStr}}, [](Call& c) { c.self<VarSet>().SetName(c.str(0)); },
             L"The set's name"},
            {L"NewEnum", DISPID_NEWENUM, Kind::Method, tUnk, {},
             [](Call& c) {
                 auto e = Ptr<IEnumVARIANT>::adopt(c.self<VarSet>().NewEnum());
                 c.ret(Variant(static_cast<IUnknown*>(e.get())));
             },
             nullptr, mHidden | mRestricted},
            {L"Parent", 7, Kind::Get, tObj(L"VarSets"), {},
             [](Call& c) { c.ret(Variant(c.self<VarSet>().Parent()->disp())); }, L"The collection of sets"},
            {L"Remove", 8, Kind::Method, tVoid, {{L"Index", tVar}}, [](Call& c) { c.self<VarSet>().Remove(c[0].raw()); },
             L"Deletes the variable at a position or with a name"},
        },
        {}, L"A set of named variables", nullptr};
    return ci;
}

VarSet::VarSet() : LibObject(Class()) {}

VarSet::~VarSet() {
    try {
        DeleteAll();
    } catch (...) {
    }
}

VarSet* VarSet::FromArg(IDispatch* d) {
    if (!d) return nullptr;
    VarSet* s = com::As<VarSet>(d);
    if (!s) RaiseRuntime(13);
    return s;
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

void VarSet::DeleteAll() {
    for (const com::Ptr<Variable>& v : std::vector<com::Ptr<Variable>>(items_.items())) v->Delete();
}

void VarSet::Clear() {
    DeleteAll();
}

void VarSet::Delete() {
    CheckNotDeleted();
    com::Ptr<VarSet> keep(this);
    MarkDeleted();
    try {
        if (parent_) parent_->RemoveByTag(tag());
    } catch (...) {
    }
    parent_.reset();
    try {
        DeleteAll();
    } catch (...) {
    }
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
    items_.LocateByName(index, [this](std::wstring_view name) { return FindByName(name); }, Class())->Delete();
}

Variable* VarSet::FindByName(std::wstring_view name) const {
    for (const auto& v : items_.items())
        if (v->Name() == name) return v.get();
    return nullptr;
}

double VarSet::ValueOf(std::wstring_view letter) {
    CheckNotDeleted();
    com::Ptr<Variable> v = ItemByName(letter);
    return v->Value();
}

IEnumVARIANT* VarSet::NewEnum() const { return items_.NewEnum(); }

void VarSet::RemoveByTag(const std::wstring& tag) { items_.RemoveByTag(tag); }

}  // namespace k10::expr
