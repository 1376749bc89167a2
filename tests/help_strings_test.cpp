// Every type, member, event and constant carries a help string for client programmers, in the
// tables and in the embedded type library that object browsers and editors read.
#include <gtest/gtest.h>
#include <string>
#include "com/bstr.h"
#include "com/classinfo.h"
#include "support/text.h"
#include "support/typelib_reader.h"

using namespace k10;
using namespace k10::test;

namespace {

// Null and empty both count as no help.
bool Has(const wchar_t* help) { return help && *help; }

// A let or set may leave its help to the get of the same property.
bool HelpedBySibling(const com::ClassInfo& c, const com::Member& m) {
    // The address comparison keeps m from vouching for itself. Id and name must both agree, and
    // any other entry that matches and has help is enough, whatever its kind.
    for (const com::Member& o : c.members)
        if (&o != &m && o.id == m.id && std::wstring(o.name) == m.name && Has(o.help)) return true;
    return false;
}

// Asks for the help text only; GetDocumentation accepts null for the name, help context and help
// file. With MEMBERID_NIL it describes the type itself instead of a member.
std::wstring Doc(ITypeInfo* ti, MEMBERID id) {
    com::Bstr doc;
    ti->GetDocumentation(id, nullptr, doc.put(), nullptr, nullptr);
    return doc.str();
}

}  // namespace

TEST(HelpStrings, EveryClassMemberEventEnumerationAndConstantOfTheTablesHasOne) {
    const com::LibraryInfo& lib = com::TheLibrary();
    EXPECT_TRUE(Has(lib.help));
    for (const com::ClassInfo* c : lib.classes) {
        SCOPED_TRACE(Narrow(c->name));
        EXPECT_TRUE(Has(c->help)) << "class";
        if (c->hasEvents()) {
            EXPECT_TRUE(Has(c->eventsHelp)) << "event interface";
        }
        // Only a let or a set may fall back on a sibling, so a get or a method without its own
        // help fails here.
        for (const com::Member& m : c->members)
            EXPECT_TRUE(Has(m.help) || ((m.kind == com::Kind::Let || m.kind == com::Kind::Set) && HelpedBySibling(*c, m)))
                << Narrow(m.name);
        for (const com::EventDesc& e : c->events) EXPECT_TRUE(Has(e.help)) << "event " << Narrow(e.name);
    }
    for (const com::EnumInfo* e : lib.enums) {
        SCOPED_TRACE(Narrow(e->name));
        EXPECT_TRUE(Has(e->help));
        for (const com::EnumConst& k : e->constants) EXPECT_TRUE(Has(k.help)) << Narrow(k.name);
    }
}

TEST(HelpStrings, TheTypeLibraryCarriesOneForEveryTypeMemberAndConstant) {
    com::Ptr<ITypeLib> tl = OwnTypeLib();
    ASSERT_TRUE(tl);
    com::Bstr libDoc;
    // Index -1 means the library itself, not one of its types.
    tl->GetDocumentation(-1, nullptr, libDoc.put(), nullptr, nullptr);
    EXPECT_FALSE(libDoc.str().empty());
    for (UINT i = 0; i < tl->GetTypeInfoCount(); ++i) {
        com::Ptr<ITypeInfo> ti;
        ASSERT_EQ(tl->GetTypeInfo(i, ti.put()), S_OK);
        com::Bstr name;
        ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
        const std::wstring typeName = name.str();
        SCOPED_TRACE(std::string(typeName.begin(), typeName.end()));
        EXPECT_FALSE(Doc(ti.get(), MEMBERID_NIL).empty()) << "type";
        TYPEATTR* a = nullptr;
        ASSERT_EQ(ti->GetTypeAttr(&a), S_OK);
        for (UINT f = 0; f < a->cFuncs; ++f) {
            FUNCDESC* fd = nullptr;
            ASSERT_EQ(ti->GetFuncDesc(f, &fd), S_OK);
            // For example, 0x60010003 falls inside the range and is skipped, while 0x60020000 is
            // checked. Small ids and negative ones such as DISPID_NEWENUM lie below it and are
            // checked too.
            bool inherited = fd->memid >= 0x60000000 && fd->memid < 0x60020000;  // IUnknown's and IDispatch's own
            if (!inherited) {
                EXPECT_FALSE(Doc(ti.get(), fd->memid).empty()) << "member id " << fd->memid;
            }
            // The type info owns the descriptor and must get it back. The help check above is an
            // EXPECT, not an ASSERT, so a missing text does not skip this release.
            ti->ReleaseFuncDesc(fd);
        }
        // The constants of an enumeration are described as variables, so they are counted by cVars
        // and not by cFuncs.
        for (UINT v = 0; v < a->cVars; ++v) {
            VARDESC* vd = nullptr;
            ASSERT_EQ(ti->GetVarDesc(v, &vd), S_OK);
            EXPECT_FALSE(Doc(ti.get(), vd->memid).empty()) << "constant " << v;
            ti->ReleaseVarDesc(vd);
        }
        ti->ReleaseTypeAttr(a);
    }
}
