// The type library describes the engine's classes with their members and the three
// enumerations with every constant.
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

// Checks the engine's own type library against tables written out in the tests. A test gets the
// library from Lib(), turns the part it wants into a map with Members or Constants, and compares
// that map, so the order of declaration does not matter. Classes and enumerations are compared
// exactly: a missing name fails, and so does an additional one.
Ptr<ITypeLib> Lib() { return OwnTypeLib(); }

// Member name -> (member id, whether hidden), over every function of an interface.
std::map<std::wstring, std::pair<MEMBERID, bool>> Members(ITypeLib* tl, const GUID& iid) {
    // Keyed by name, so a property whose get and put are separate functions takes one entry, with
    // the id and hidden flag of the function read last.
    std::map<std::wstring, std::pair<MEMBERID, bool>> out;
    for (const FuncInfo& f : OwnFunctions(tl, iid)) out[f.name] = {f.id, (f.flags & FUNCFLAG_FHIDDEN) != 0};
    return out;
}

std::map<std::wstring, LONG> Constants(ITypeLib* tl, const GUID& guid) { return EnumConstants(tl, guid); }

TEST(ExprTypeLib, ClassesListTheirMembersWithDefaultAndEnumerator) {
    Ptr<ITypeLib> tl = Lib();
    struct Want {
        const GUID& iid;
        std::set<std::wstring> names;
        const wchar_t* defaultMember;
    } classes[] = {
        {guids::kIidExpression, {L"Clear", L"EString", L"Transform", L"Value", L"VarSet"}, L"Value"},
        {guids::kIidVarSets, {L"Add", L"Clear", L"Count", L"Item", L"NewEnum", L"Parent", L"Remove"}, L"Item"},
        {guids::kIidVarSet,
         {L"Add", L"Clear", L"Count", L"Delete", L"Explicit", L"Item", L"Name", L"NewEnum", L"Parent", L"Remove"},
         L"Item"},
        {guids::kIidVariable, {L"Delete", L"Expression", L"Name", L"Parent", L"Value"}, L"Value"},
    };
    // The names are copied out before any lookup with operator[], which would add an absent name
    // to the map.
    for (const auto& c : classes) {
        auto got = Members(tl.get(), c.iid);
        std::set<std::wstring> names;
        for (auto& [n, info] : got) names.insert(n);
        EXPECT_EQ(names, c.names);
        // The set comparison above proves that the member exists. This lookup cannot, since an
        // absent name would get id 0, which is DISPID_VALUE itself.
        EXPECT_EQ(got[c.defaultMember].first, DISPID_VALUE);
        // Expression and Variable have no enumerator and skip this. For the collections, For Each
        // finds the enumerator by its reserved id, not by its name.
        if (c.names.count(L"NewEnum")) {
            EXPECT_EQ(got[L"NewEnum"].first, DISPID_NEWENUM);
            EXPECT_TRUE(got[L"NewEnum"].second);
        }
    }
}

TEST(ExprTypeLib, EnumerationsListEveryConstant) {
    Ptr<ITypeLib> tl = Lib();
    EXPECT_EQ(Constants(tl.get(), guids::kEnumQelMathOperation),
              (std::map<std::wstring, LONG>{{L"qelMOAmount", 0}, {L"qelMOAdd", 1}, {L"qelMOSub", 2}, {L"qelMOMulti", 3},
                                            {L"qelMODivi", 4}, {L"qelMORaise", 5}, {L"qelMOSqr", 6}, {L"qelMOExp", 7},
                                            {L"qelMOLog", 8}, {L"qelMOSin", 9}, {L"qelMOCos", 10}, {L"qelMOTan", 11},
                                            {L"qelMOAtn", 12}, {L"qelMOGetVar", 13}, {L"qelMONumber", 14},
                                            {L"qelMOParC", 15}, {L"qelMOParO", 16}}));
    // Two values have two names each: 0 is Lowest and Amount, 5 is Variable and Highest. The map
    // is keyed by name, so both names of a pair are checked.
    EXPECT_EQ(Constants(tl.get(), guids::kEnumQelMathPriority),
              (std::map<std::wstring, LONG>{{L"qelMPLowest", 0}, {L"qelMPAmount", 0}, {L"qelMPDash", 1}, {L"qelMPDot", 2},
                                            {L"qelMPRaise", 3}, {L"qelMPFnc", 4}, {L"qelMPVariable", 5},
                                            {L"qelMPHighest", 5}}));
    EXPECT_EQ(Constants(tl.get(), guids::kEnumQelMathTransMode),
              (std::map<std::wstring, LONG>{{L"qelMTOpToPrio", 0}, {L"qelMTOpToChar", 1}, {L"qelMTCharToOp", 2},
                                            {L"qelMTCharToPrio", 3}, {L"qelMTCharToCChar", 4}}));
}

TEST(ExprTypeLib, LibraryAndGlobalOfferComputeAndVarSets) {
    Ptr<ITypeLib> tl = Lib();
    // Only the presence of the two names is asked for, so other members of these interfaces do not
    // matter here.
    for (const GUID* iid : {&guids::kIidGlobal, &guids::kIidLibrary}) {
        auto got = Members(tl.get(), *iid);
        EXPECT_TRUE(got.count(L"Compute"));
        EXPECT_TRUE(got.count(L"VarSets"));
    }
}

}  // namespace
