#include "support/typelib_reader.h"
#include <gtest/gtest.h>
#include "com/bstr.h"
#include "com/server.h"

namespace k10::test {

// Counts PARAMFLAG_FOPT alone; a parameter flagged just as having a default isn't included.
int FuncInfo::optionalCount() const {
    int n = 0;
    for (const auto& p : params) n += (p.flags & PARAMFLAG_FOPT) ? 1 : 0;
    return n;
}

// Unnamed parameters are dropped, so a position here need not match the one in params.
std::vector<std::wstring> FuncInfo::paramNames() const {
    std::vector<std::wstring> out;
    for (const auto& p : params)
        if (!p.name.empty()) out.push_back(p.name);
    return out;
}

com::Ptr<ITypeLib> OwnTypeLib() {
    com::Ptr<ITypeLib> tl;
    // REGKIND_NONE loads the library without registering it.
    EXPECT_EQ(LoadTypeLibEx(com::ThisModulePath().c_str(), REGKIND_NONE, tl.put()), S_OK);
    return tl;
}

// The name has to match exactly, case included; without a match the pointer is empty.
com::Ptr<ITypeInfo> TypeInfoNamed(ITypeLib* tl, const wchar_t* name) {
    for (UINT i = 0; i < tl->GetTypeInfoCount(); ++i) {
        com::Bstr n;
        tl->GetDocumentation(static_cast<INT>(i), n.put(), nullptr, nullptr, nullptr);
        if (n.view() == name) {
            com::Ptr<ITypeInfo> ti;
            tl->GetTypeInfo(i, ti.put());
            return ti;
        }
    }
    return {};
}

WORD TypeFlags(ITypeInfo* ti) {
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    WORD f = a->wTypeFlags;
    ti->ReleaseTypeAttr(a);
    return f;
}

std::vector<FuncInfo> OwnFunctions(ITypeLib* tl, const GUID& iid) {
    std::vector<FuncInfo> out;
    com::Ptr<ITypeInfo> ti;
    // An interface the library doesn't know gives an empty list, not a test failure.
    if (FAILED(tl->GetTypeInfoOfGuid(iid, ti.put()))) return out;
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    for (UINT i = 0; i < a->cFuncs; ++i) {
        FUNCDESC* fd = nullptr;
        ti->GetFuncDesc(i, &fd);
        if (fd->memid >= 0x60000000 && fd->memid < 0x60020000) {  // IUnknown's and IDispatch's own
            ti->ReleaseFuncDesc(fd);
            continue;
        }
        BSTR names[32] = {};
        UINT got = 0;
        ti->GetNames(fd->memid, names, 32, &got);
        FuncInfo f{names[0] ? names[0] : L"", fd->memid, fd->invkind, fd->wFuncFlags, fd->cParamsOpt, {}};
        for (SHORT p = 0; p < fd->cParams; ++p) {
            const ELEMDESC& e = fd->lprgelemdescParam[p];
            ParamInfo info{static_cast<UINT>(p + 1) < got && names[p + 1] ? names[p + 1] : L"", e.paramdesc.wParamFlags, {}, {}};
            // Flattens a nested type into a chain, outermost first: a pointer to a SAFEARRAY of
            // VARIANT becomes VT_PTR, VT_SAFEARRAY, VT_VARIANT. Other types end the loop, because
            // lptdesc shares a union and is a pointer to follow only for these two.
            for (const TYPEDESC* t = &e.tdesc; t; t = (t->vt == VT_PTR || t->vt == VT_SAFEARRAY) ? t->lptdesc : nullptr)
                info.type.push_back(t->vt);
            // pparamdescex has meaning only when the default flag is set.
            if ((e.paramdesc.wParamFlags & PARAMFLAG_FHASDEFAULT) && e.paramdesc.pparamdescex)
                info.defaultValue = com::Variant(e.paramdesc.pparamdescex->varDefaultValue);
            f.params.push_back(std::move(info));
        }
        for (UINT k = 0; k < got; ++k) SysFreeString(names[k]);
        out.push_back(std::move(f));
        ti->ReleaseFuncDesc(fd);
    }
    ti->ReleaseTypeAttr(a);
    return out;
}

com::Ptr<ITypeInfo> VtableOf(ITypeLib* tl, const GUID& iid) {
    com::Ptr<ITypeInfo> disp, vtable;
    HREFTYPE h = 0;
    if (FAILED(tl->GetTypeInfoOfGuid(iid, disp.put())) || FAILED(disp->GetRefTypeOfImplType(static_cast<UINT>(-1), &h)))
        return {};
    disp->GetRefTypeInfo(h, vtable.put());
    return vtable;
}

std::map<std::wstring, LONG> EnumConstants(ITypeInfo* ti) {
    std::map<std::wstring, LONG> out;
    if (!ti) return out;
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    // Another kind of type is recorded as a failure, but the loop still runs.
    EXPECT_EQ(a->typekind, TKIND_ENUM);
    for (UINT i = 0; i < a->cVars; ++i) {
        VARDESC* vd = nullptr;
        ti->GetVarDesc(i, &vd);
        com::Bstr n;
        UINT got = 0;
        ti->GetNames(vd->memid, n.put(), 1, &got);
        // The members of an enumeration are constants, so the VARDESC holds a value here and not
        // an offset.
        out[n.str()] = vd->lpvarValue->lVal;
        ti->ReleaseVarDesc(vd);
    }
    ti->ReleaseTypeAttr(a);
    return out;
}

std::map<std::wstring, LONG> EnumConstants(ITypeLib* tl, const GUID& guid) {
    com::Ptr<ITypeInfo> ti;
    // An unknown GUID gives an empty map, as a null type does in the other overload.
    if (FAILED(tl->GetTypeInfoOfGuid(guid, ti.put()))) return {};
    return EnumConstants(ti.get());
}

}  // namespace k10::test
