/*
 * Builds a table of coclasses and the members of their default interfaces from a type library,
 * then answers lookups against it. The constructor makes two passes: the first fills classes_, the
 * second adds the members, whose result types classOfType turns into class names. The FUNCDESCs
 * stay checked out in held_ until the destructor, because the TYPEDESCs copied into parameters can
 * point into them. A type reference has meaning only for the ITypeInfo that declares it, so the
 * owner is passed along with each type.
 */
#include "robust/type_walk.h"
#include "com/bstr.h"

namespace k10::robust {

namespace {

std::wstring NameOf(ITypeInfo* ti) {
    com::Bstr n;
    ti->GetDocumentation(MEMBERID_NIL, n.put(), nullptr, nullptr, nullptr);
    return n.str();
}

TYPEKIND KindOf(ITypeInfo* ti) {
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    TYPEKIND k = a->typekind;
    ti->ReleaseTypeAttr(a);
    return k;
}

com::Ptr<ITypeInfo> Referenced(ITypeInfo* owner, const TYPEDESC& t) {
    com::Ptr<ITypeInfo> ti;
    if (t.vt == VT_USERDEFINED) owner->GetRefTypeInfo(t.hreftype, ti.put());
    return ti;
}

}  // namespace

// Takes off one pointer level at most: a VT_PTR to VT_USERDEFINED gives the VT_USERDEFINED, a
// pointer to a pointer still gives a pointer. The reference returned points into the caller's
// descriptor.
const TYPEDESC& BaseType(const TYPEDESC& t, bool deref) {
    if (deref && t.vt == VT_PTR) return *t.lptdesc;
    return t;
}

std::wstring MemberDesc::label() const {
    switch (kind) {
    case INVOKE_PROPERTYPUT: return name + L" (let)";
    case INVOKE_PROPERTYPUTREF: return name + L" (set)";
    default: return name;
    }
}

// The position of the last parameter that must be given, not a count of such parameters: required,
// optional, required gives 3. A trailing parameter array adds nothing.
int MemberDesc::required() const {
    int n = 0;
    for (size_t i = 0; i < params.size(); ++i)
        if (!params[i].optional() && !(paramArray && i + 1 == params.size())) n = static_cast<int>(i) + 1;
    return n;
}

TypeWalk::TypeWalk(ITypeLib* tl) : lib_(tl) {
    const UINT count = tl->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        com::Ptr<ITypeInfo> ti;
        if (FAILED(tl->GetTypeInfo(i, ti.put())) || KindOf(ti.get()) != TKIND_COCLASS) continue;
        TYPEATTR* a = nullptr;
        ti->GetTypeAttr(&a);
        ClassDesc c;
        c.name = NameOf(ti.get());
        c.clsid = a->guid;
        c.creatable = (a->wTypeFlags & TYPEFLAG_FCANCREATE) != 0;
        for (UINT k = 0; k < a->cImplTypes; ++k) {
            INT flags = 0;
            ti->GetImplTypeFlags(k, &flags);
            // Source interfaces carry events that the class raises; of the others, just the
            // default one supplies members.
            if ((flags & IMPLTYPEFLAG_FSOURCE) || !(flags & IMPLTYPEFLAG_FDEFAULT)) continue;
            HREFTYPE ref = 0;
            ti->GetRefTypeOfImplType(k, &ref);
            ti->GetRefTypeInfo(ref, c.info.put());
        }
        ti->ReleaseTypeAttr(a);
        // A coclass without a default incoming interface doesn't enter the table.
        if (!c.info) continue;
        c.interfaceName = NameOf(c.info.get());
        classes_.push_back(std::move(c));
    }
    // Members after all classes are known: results name their classes.
    for (ClassDesc& c : classes_) {
        TYPEATTR* a = nullptr;
        c.info->GetTypeAttr(&a);
        for (UINT f = 0; f < a->cFuncs; ++f) {
            FUNCDESC* fd = nullptr;
            if (FAILED(c.info->GetFuncDesc(f, &fd))) continue;
            // Recorded before the filter below, so that the destructor also releases the functions
            // it skips.
            held_.push_back({c.info, fd});
            if (fd->memid >= 0x60000000 && fd->memid < 0x60020000) continue;  // IUnknown's and IDispatch's own
            BSTR names[64] = {};
            UINT got = 0;
            c.info->GetNames(fd->memid, names, 64, &got);
            MemberDesc m;
            m.name = names[0] ? names[0] : L"";
            m.id = fd->memid;
            m.kind = fd->invkind;
            m.funcFlags = fd->wFuncFlags;
            // A count of -1 is how a FUNCDESC marks a trailing parameter array.
            m.paramArray = fd->cParamsOpt == -1;
            for (SHORT p = 0; p < fd->cParams; ++p) {
                const ELEMDESC& e = fd->lprgelemdescParam[p];
                ParamDesc pd;
                // GetNames puts the member's own name first, so parameter p has its name at p + 1.
                if (static_cast<UINT>(p + 1) < got && names[p + 1]) pd.name = names[p + 1];
                pd.flags = e.paramdesc.wParamFlags;
                pd.type = e.tdesc;
                m.params.push_back(pd);
            }
            for (UINT k = 0; k < got; ++k) SysFreeString(names[k]);
            // An object result is declared as a pointer to its interface, so one pointer level
            // comes off before the lookup.
            m.resultClass = classOfType(c.info.get(), BaseType(fd->elemdescFunc.tdesc, true));
            com::Bstr help;
            c.info->GetDocumentation(fd->memid, nullptr, help.put(), nullptr, nullptr);
            m.help = help.str();
            c.members.push_back(std::move(m));
        }
        c.info->ReleaseTypeAttr(a);
    }
}

TypeWalk::~TypeWalk() {
    // A FUNCDESC must go back to the ITypeInfo that handed it out, hence the pairs in Held.
    for (Held& h : held_) h.info->ReleaseFuncDesc(h.desc);
}

const ClassDesc* TypeWalk::find(std::wstring_view name) const {
    for (const ClassDesc& c : classes_)
        if (c.name == name) return &c;
    return nullptr;
}

const ClassDesc* TypeWalk::classOf(IDispatch* obj) const {
    if (!obj) return nullptr;
    com::Ptr<ITypeInfo> ti;
    // An object that offers no type information can't be matched and gives nullptr.
    if (FAILED(obj->GetTypeInfo(0, LOCALE_USER_DEFAULT, ti.put())) || !ti) return nullptr;
    const std::wstring n = NameOf(ti.get());
    for (const ClassDesc& c : classes_)
        if (c.interfaceName == n) return &c;
    return nullptr;
}

std::wstring TypeWalk::classOfType(ITypeInfo* owner, const TYPEDESC& t) const {
    com::Ptr<ITypeInfo> ti = Referenced(owner, t);
    if (!ti) return {};
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    const TYPEKIND kind = a->typekind;
    const TYPEDESC alias = a->tdescAlias;
    ti->ReleaseTypeAttr(a);
    // The alias's target is a reference inside the alias's own type information, so that becomes
    // the owner for the next step.
    if (kind == TKIND_ALIAS) return classOfType(ti.get(), alias);
    if (kind != TKIND_DISPATCH && kind != TKIND_INTERFACE) return {};
    const std::wstring n = NameOf(ti.get());
    for (const ClassDesc& c : classes_)
        if (c.interfaceName == n) return c.name;
    return {};
}

// Follows aliases as classOfType does. value is written just before true is returned; an
// enumeration without constants gives false and leaves it alone.
bool TypeWalk::firstEnumValue(ITypeInfo* owner, const TYPEDESC& t, LONG& value) {
    com::Ptr<ITypeInfo> ti = Referenced(owner, t);
    if (!ti) return false;
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    const TYPEKIND kind = a->typekind;
    const UINT vars = a->cVars;
    const TYPEDESC alias = a->tdescAlias;
    ti->ReleaseTypeAttr(a);
    if (kind == TKIND_ALIAS) return firstEnumValue(ti.get(), alias, value);
    if (kind != TKIND_ENUM || vars == 0) return false;
    VARDESC* vd = nullptr;
    if (FAILED(ti->GetVarDesc(0, &vd))) return false;
    value = vd->lpvarValue ? vd->lpvarValue->lVal : 0;
    ti->ReleaseVarDesc(vd);
    return true;
}

}  // namespace k10::robust
