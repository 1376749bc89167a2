// The type library describes List, QelStringType and the helper functions with their
// parameter forms.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include "com/server.h"
#include "frame/guids.h"
#include "support/dispatch.h"
#include "support/typelib_reader.h"

using namespace k10;
using namespace k10::test;

namespace {

// Checks the published type library through ITypeLib and ITypeInfo, as a client would see it. Info
// finds a type by GUID, and Functions turns an interface's functions into plain Fn records that
// the tests look up by name. List and QelStringType are compared as complete sets, so an extra
// member fails as surely as a lost one, while the helpers are only required to be present. The
// default values in the records are deep copies that the caller of Functions has to clear.
Ptr<ITypeLib> Lib() { return OwnTypeLib(); }

// A GUID the library doesn't describe is reported here, but the test goes on and gets the pointer
// as GetTypeInfoOfGuid left it.
Ptr<ITypeInfo> Info(ITypeLib* tl, const GUID& g) {
    Ptr<ITypeInfo> ti;
    EXPECT_EQ(tl->GetTypeInfoOfGuid(g, ti.put()), S_OK);
    return ti;
}

// The params and defaults vectors grow together, so the same index in both means the same
// parameter. Copying an Fn copies its VARIANTs bit by bit, so the copies share one BSTR.
struct Fn {
    MEMBERID id;
    INVOKEKIND kind;
    bool hidden;
    std::vector<std::vector<VARTYPE>> params;  // each parameter's type: VT_PTR, VT_SAFEARRAY, ... down to the base
    std::vector<VARIANT> defaults;  // VT_EMPTY: none
};

// Every function of an interface after the IDispatch methods, keyed by name and kind.
std::multimap<std::wstring, Fn> Functions(ITypeInfo* ti) {
    std::multimap<std::wstring, Fn> out;
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    // The GUID is copied out because the TYPEATTR belongs to the type info and is gone after
    // ReleaseTypeAttr.
    GUID iid = a->guid;
    ti->ReleaseTypeAttr(a);
    com::Ptr<ITypeLib> tl;
    UINT index = 0;
    ti->GetContainingTypeLib(tl.put(), &index);
    for (const FuncInfo& f : OwnFunctions(tl.get(), iid)) {
        Fn fn{f.id, f.kind, (f.flags & FUNCFLAG_FHIDDEN) != 0, {}, {}};
        for (const ParamInfo& p : f.params) {
            VARIANT d;
            // VariantCopy clears its destination first, so an uninitialised VARIANT would make it
            // free garbage.
            VariantInit(&d);
            VariantCopy(&d, const_cast<VARIANT*>(p.defaultValue.ptr()));
            fn.params.push_back(p.type);
            fn.defaults.push_back(d);
        }
        out.emplace(f.name, fn);
    }
    return out;
}

TEST(UtilTypeLib, ListHasEveryMemberAndNoDefault) {
    Ptr<ITypeLib> tl = Lib();
    // The temporary Ptr from Info lives until the end of this full expression, long enough for
    // Functions to use the raw pointer.
    auto fns = Functions(Info(tl.get(), guids::kIidList).get());
    std::set<std::wstring> names;
    for (auto& [n, f] : fns) {
        // The set folds a property's get and let, two entries in the multimap, into one name.
        names.insert(n);
        EXPECT_NE(f.id, DISPID_VALUE) << "List has no default member";
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"AddItem", L"Clear", L"Count", L"Item", L"Items", L"Delimiter", L"ListString",
                                             L"NewEnum", L"QuoteBegin", L"QuoteEnd", L"RemoveItem"}));
    auto e = fns.find(L"NewEnum")->second;
    EXPECT_EQ(e.id, DISPID_NEWENUM);
    EXPECT_TRUE(e.hidden);
    EXPECT_EQ(fns.count(L"Item"), 2u) << "get and let";
    auto add = fns.find(L"AddItem")->second;
    // This has to be an ASSERT, because the next lines index the second parameter.
    ASSERT_EQ(add.params.size(), 2u);
    EXPECT_EQ(add.defaults[1].vt, VT_I4);
    EXPECT_EQ(add.defaults[1].lVal, -1);

    Ptr<ITypeInfo> cls = Info(tl.get(), guids::kClsidList);
    TYPEATTR* a = nullptr;
    cls->GetTypeAttr(&a);
    EXPECT_EQ(a->typekind, TKIND_COCLASS);
    EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FCANCREATE);
    cls->ReleaseTypeAttr(a);
}

TEST(UtilTypeLib, QelStringTypeListsEveryConstant) {
    Ptr<ITypeLib> tl = Lib();
    Ptr<ITypeInfo> ti = Info(tl.get(), guids::kEnumQelStringType);
    std::map<std::wstring, LONG> got;
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    for (UINT i = 0; i < a->cVars; ++i) {
        VARDESC* vd = nullptr;
        ti->GetVarDesc(i, &vd);
        com::Bstr n;
        UINT k = 0;
        ti->GetNames(vd->memid, n.put(), 1, &k);
        // The constant is read before ReleaseVarDesc, which frees the VARDESC and the value it
        // points to.
        got[n.str()] = vd->lpvarValue->lVal;
        ti->ReleaseVarDesc(vd);
    }
    ti->ReleaseTypeAttr(a);
    EXPECT_EQ(got, (std::map<std::wstring, LONG>{{L"qelSTAscii", 0}, {L"qelSTAnsi", 1}, {L"qelSTUnicode", 2}}));
}

TEST(UtilTypeLib, HelpersOnGlobalAndLibraryWithTheirParameterForms) {
    Ptr<ITypeLib> tl = Lib();
    auto global = Functions(Info(tl.get(), guids::kIidGlobal).get());
    auto library = Functions(Info(tl.get(), guids::kIidLibrary).get());
    for (const wchar_t* n : {L"ByteArrayToString", L"CollectionToList", L"CommandLine", L"CutArray", L"Decr", L"FinalizeString",
                             L"GetFiles", L"GetSubDir", L"Incr", L"IniEntry", L"IsArrayEmpty", L"IsArrayStatic", L"IsValidDir",
                             L"IsValidFile", L"ListToCollection", L"ListToStringArray", L"MakeDir", L"Max", L"MergeArrays",
                             L"Min", L"NewTag", L"StringArrayToList", L"StringToByteArray", L"SwapVars", L"TransformArray",
                             L"TransformPArray", L"QelLBound", L"QelUBound"}) {
        EXPECT_TRUE(global.count(n)) << "Global lacks " << std::string(n, n + wcslen(n));
        EXPECT_TRUE(library.count(n)) << "Library lacks " << std::string(n, n + wcslen(n));
    }
    EXPECT_EQ(global.count(L"IniEntry"), 2u);
    // IfEmpty: in/out on Global, by value on Library.
    auto gl = global.find(L"QelLBound")->second, ll = library.find(L"QelLBound")->second;
    // A by-reference Long is described in two steps, VT_PTR and then VT_I4; by value only VT_I4
    // remains.
    EXPECT_EQ(gl.params[1], (std::vector<VARTYPE>{VT_PTR, VT_I4}));
    EXPECT_EQ(ll.params[1], std::vector<VARTYPE>{VT_I4});
    EXPECT_EQ(ll.defaults[1].vt, VT_I4);
    EXPECT_EQ(library.find(L"QelUBound")->second.defaults[1].lVal, -1);
    // ByWhat defaults to the 16-bit integer 1.
    auto incr = global.find(L"Incr")->second;
    EXPECT_EQ(incr.defaults[1].vt, VT_I2);
    EXPECT_EQ(incr.defaults[1].iVal, 1);
    // Files: an in/out array of strings; ByteArray: an in/out array of bytes.
    auto gf = global.find(L"GetFiles")->second;
    // Read from the outside in: a pointer to a SAFEARRAY whose elements are BSTR.
    EXPECT_EQ(gf.params[2], (std::vector<VARTYPE>{VT_PTR, VT_SAFEARRAY, VT_BSTR}));
    EXPECT_EQ(global.find(L"ByteArrayToString")->second.params[0], (std::vector<VARTYPE>{VT_PTR, VT_SAFEARRAY, VT_UI1}));
    EXPECT_EQ(global.find(L"ListToStringArray")->second.defaults[1].vt, VT_BSTR);
    // Clears through the maps, once per default. The Fn copies taken above share these strings, so
    // they must not be cleared as well or used after this.
    for (auto* m : {&global, &library})
        for (auto& [n, f] : *m)
            for (auto& d : f.defaults) VariantClear(&d);
}

}  // namespace
