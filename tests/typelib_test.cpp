// The embedded type library read back: classes, flags, members, events and enumerations.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <map>
#include "com/classinfo.h"
#include "com/coerce.h"
#include "com/server.h"
#include "frame/guids.h"
#include "support/dispatch.h"
#include "support/typelib_reader.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Each test gets a fresh instance with the library already loaded, and the helpers look types and
// constants up through tl.
struct TypeLib : testing::Test {
    Ptr<ITypeLib> tl;
    void SetUp() override {
        tl = OwnTypeLib();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use tl
        // without checking it again.
        ASSERT_TRUE(tl);
    }
    Ptr<ITypeInfo> byName(const wchar_t* name) { return TypeInfoNamed(tl.get(), name); }
    static WORD Flags(ITypeInfo* ti) { return TypeFlags(ti); }
    std::map<std::wstring, LONG> constants(const wchar_t* enumName) { return EnumConstants(byName(enumName).get()); }
};

}  // namespace

TEST_F(TypeLib, GlobalIsTheCreatableApplicationObjectAndLibraryIsNotCreatable) {
    TLIBATTR* la = nullptr;
    ASSERT_EQ(tl->GetLibAttr(&la), S_OK);
    EXPECT_TRUE(IsEqualGUID(la->guid, guids::kLibId));
    // The attributes belong to the type library and have to go back to it through its own release
    // call.
    tl->ReleaseTLibAttr(la);
    auto global = byName(L"Global");
    ASSERT_TRUE(global);
    EXPECT_TRUE(Flags(global.get()) & TYPEFLAG_FAPPOBJECT);
    EXPECT_TRUE(Flags(global.get()) & TYPEFLAG_FCANCREATE);
    auto lib = byName(L"Library");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(Flags(lib.get()) & TYPEFLAG_FCANCREATE);
    EXPECT_FALSE(Flags(lib.get()) & TYPEFLAG_FAPPOBJECT);
}

TEST_F(TypeLib, EveryClassListsEveryMemberOfItsTable) {
    for (const com::ClassInfo* ci : com::TheLibrary().classes) {
        // Narrows the name character by character, which is enough for ASCII names; the trace
        // tells which class a failure further down belongs to.
        SCOPED_TRACE(std::string(ci->name, ci->name + wcslen(ci->name)));
        Ptr<ITypeInfo> coclass;
        ASSERT_EQ(tl->GetTypeInfoOfGuid(ci->clsid, coclass.put()), S_OK);
        // The two flags are different bits of different words, so both sides are reduced to bool
        // before they are compared.
        EXPECT_EQ(static_cast<bool>(Flags(coclass.get()) & TYPEFLAG_FCANCREATE), static_cast<bool>(ci->flags & com::cCreatable));
        Ptr<ITypeInfo> iface;
        ASSERT_EQ(tl->GetTypeInfoOfGuid(ci->iid, iface.put()), S_OK);
        TYPEATTR* a = nullptr;
        iface->GetTypeAttr(&a);
        EXPECT_EQ(a->typekind, TKIND_DISPATCH);
        iface->ReleaseTypeAttr(a);
        std::vector<FuncInfo> funcs = OwnFunctions(tl.get(), ci->iid);
        // Fatal, because the loop below uses one index for both lists. It relies on slot order and
        // table order being the same.
        ASSERT_EQ(funcs.size(), ci->members.size());
        for (size_t i = 0; i < funcs.size(); ++i) {
            const com::Member& m = ci->members[i];
            EXPECT_EQ(funcs[i].id, m.id);
            EXPECT_EQ(funcs[i].name, m.name);
            EXPECT_EQ(funcs[i].params.size(), m.params.size());
            // The enumerator serves For Each in clients; the restricted flag keeps it from being
            // called by name in macro languages.
            if (m.id == DISPID_NEWENUM) {
                EXPECT_TRUE(funcs[i].flags & FUNCFLAG_FRESTRICTED);
            }
        }
        if (ci->hasEvents()) {
            Ptr<ITypeInfo> ev;
            EXPECT_EQ(tl->GetTypeInfoOfGuid(ci->eventIid, ev.put()), S_OK);
        }
    }
}

TEST_F(TypeLib, EnumerationsListEveryConstantAtItsValue) {
    for (const com::EnumInfo* e : com::TheLibrary().enums) {
        auto got = constants(e->name);
        std::map<std::wstring, LONG> want;
        for (auto& c : e->constants) want[c.name] = c.value;
        // Comparing whole maps catches a missing, an extra and a wrongly valued constant in one
        // step.
        EXPECT_EQ(got, want) << std::string(e->name, e->name + wcslen(e->name));
    }
    // Literal values and counts from here on: the loop above compares the library with the table,
    // so it would accept a change made in both.
    EXPECT_EQ(constants(L"QelErrors")[L"qelErrBadCall"], -2147220466);
    EXPECT_EQ(constants(L"QelErrors")[L"qelErrIndexOutOfRange"], -2147220461);
    EXPECT_EQ(constants(L"QelErrors").size(), 21u);
    EXPECT_EQ(constants(L"QelRtErrors3To98").size(), 42u);
    EXPECT_EQ(constants(L"QelRtErrors298To746").size(), 74u);
    EXPECT_EQ(constants(L"QelRtErrors31001To32811").size(), 8u);
    // The same constant name stands in two enumerations with different values, 7 here and 31001 in
    // the next line, so a lookup has to go through its enumeration.
    EXPECT_EQ(constants(L"QelRtErrors3To98")[L"qelRtErrOutOfMemory"], 7);
    EXPECT_EQ(constants(L"QelRtErrors31001To32811")[L"qelRtErrOutOfMemory"], 31001);
    EXPECT_EQ(constants(L"QelRtErrors298To746")[L"qelRtErrVariableIsUndefinec"], 500);
    EXPECT_EQ((constants(L"QelIcons")), (std::map<std::wstring, LONG>{{L"qelIcoKorvel", 0}, {L"qelIcoWrench", 0}}));
}

TEST_F(TypeLib, ObjectsHandOutTheirTypeInformation) {
    auto g = Create(L"Global");
    UINT n = 0;
    ASSERT_EQ(g->GetTypeInfoCount(&n), S_OK);
    EXPECT_EQ(n, 1u);
    Ptr<ITypeInfo> ti;
    ASSERT_EQ(g->GetTypeInfo(0, 0, ti.put()), S_OK);
    MEMBERID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"LoadQelIcon");
    EXPECT_EQ(ti->GetIDsOfNames(&name, 1, &id), S_OK);
    // The type information and the object's own IDispatch must agree on the id, or early-bound and
    // late-bound clients would reach different members.
    EXPECT_EQ(id, IdOf(g.get(), L"LoadQelIcon"));
    // GetTypeInfo describes the interface; the application object flag sits on the coclass, which
    // is reached through IProvideClassInfo.
    auto pci = g.query<IProvideClassInfo>();
    ASSERT_TRUE(pci);
    Ptr<ITypeInfo> cls;
    ASSERT_EQ(pci->GetClassInfo(cls.put()), S_OK);
    EXPECT_TRUE(Flags(cls.get()) & TYPEFLAG_FAPPOBJECT);
}

TEST_F(TypeLib, EveryDefaultReadsBackAsTheTableDeclaresIt) {
    // Booleans in particular: True is -1 (VARIANT_TRUE), as clients compare it.
    int booleans = 0;
    for (const com::ClassInfo* ci : com::TheLibrary().classes) {
        std::vector<FuncInfo> funcs = OwnFunctions(tl.get(), ci->iid);
        ASSERT_EQ(funcs.size(), ci->members.size());
        for (size_t i = 0; i < funcs.size(); ++i) {
            const com::Member& m = ci->members[i];
            for (size_t k = 0; k < m.params.size(); ++k) {
                const com::Default& d = m.params[k].def;
                if (d.kind == com::Default::None) continue;
                SCOPED_TRACE(std::string(ci->name, ci->name + wcslen(ci->name)) + "." +
                             std::string(m.name, m.name + wcslen(m.name)) + " parameter " + std::to_string(k));
                const Variant& got = funcs[i].params[k].defaultValue;
                Variant want = com::DefaultValue(d);
                // The types are compared first because VarCmp converts between types: a Long 1 and
                // an Integer 1 would pass as equal.
                ASSERT_EQ(got.vt(), want.vt());
                EXPECT_EQ(VarCmp(const_cast<VARIANT*>(&got.raw()), const_cast<VARIANT*>(&want.raw()), 0, 0), VARCMP_EQ);
                if (d.kind == com::Default::Bool) {
                    ++booleans;
                    EXPECT_EQ(got.raw().boolVal, d.i ? VARIANT_TRUE : VARIANT_FALSE);
                }
            }
        }
    }
    // Without this count the boolean check could pass by never running.
    EXPECT_GT(booleans, 0) << "the library has boolean defaults to check";
}
