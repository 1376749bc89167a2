// The type library's view of the message and debug classes: member names in slot order, the
// default members, the event, the call type enumeration and the library functions' forms.
#include <gtest/gtest.h>
#include <map>
#include "com/bstr.h"
#include "com/server.h"
#include "frame/guids.h"
#include "support/dispatch.h"
#include "support/typelib_reader.h"

using namespace k10;
using namespace k10::test;

namespace {

struct Func {
    std::wstring name;
    INVOKEKIND kind;
    MEMBERID id;
    std::vector<std::wstring> params;
    int optional;
    bool hasDefault;  // the first parameter's declared default
};

class MsgTypeLib : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use tl without
    // checking it.
    void SetUp() override { tl = OwnTypeLib(); ASSERT_TRUE(tl); }
    // Flattens each function to what the tests compare, in the order the reader gives. The default
    // flag is read from the first parameter only, after a check that there is one.
    std::vector<Func> Funcs(const GUID& iid) {
        std::vector<Func> out;
        for (const FuncInfo& f : OwnFunctions(tl.get(), iid))
            out.push_back({f.name, f.kind, f.id, f.paramNames(), f.optionalCount(),
                           !f.params.empty() && (f.params[0].flags & PARAMFLAG_FHASDEFAULT)});
        return out;
    }
    // A property that can be read and written has an entry for each form, and neighbours with the
    // same name are merged into one. A name that returns later in the list would be kept, so a
    // member out of its place shows up.
    std::vector<std::wstring> Names(const GUID& iid) {
        std::vector<std::wstring> out;
        for (auto& f : Funcs(iid))
            if (out.empty() || out.back() != f.name) out.push_back(f.name);
        return out;
    }
    Ptr<ITypeLib> tl;
};

}  // namespace

TEST_F(MsgTypeLib, ClassesListTheirMembersInSlotOrder) {
    using V = std::vector<std::wstring>;
    // The whole list is compared in order, so a member that is added, renamed or moved fails here.
    EXPECT_EQ(Names(guids::kIidMessages), (V{L"Add", L"Count", L"Exists", L"First", L"GetMessages", L"Item", L"Last",
                                             L"LastIndex", L"Messages", L"NewEnum", L"Remove"}));
    EXPECT_EQ(Names(guids::kIidMessage), (V{L"Delete", L"Deleted", L"Destination", L"Index", L"Message", L"Parameters",
                                            L"Parent", L"Source", L"Time"}));
    EXPECT_EQ(Names(guids::kIidDebugPrintOuts),
              (V{L"Add", L"Clear", L"Count", L"Enabled", L"Item", L"NewEnum", L"Parent", L"Remove"}));
    EXPECT_EQ(Names(guids::kIidDebugPrintOut),
              (V{L"Delete", L"LinkedCall", L"LinkedCallType", L"LinkedObject", L"Parent", L"PrintText", L"Usable"}));
    // Keyed by name, so three interfaces give two entries: Item counts once for both collections,
    // and LinkedObject belongs to the single print-out.
    std::map<std::wstring, MEMBERID> defaults;
    for (const GUID* iid : {&guids::kIidMessages, &guids::kIidDebugPrintOuts, &guids::kIidDebugPrintOut})
        for (auto& f : Funcs(*iid))
            if (f.id == DISPID_VALUE) defaults[f.name] = f.id;
    EXPECT_EQ(defaults.size(), 2u);
    EXPECT_TRUE(defaults.count(L"Item") && defaults.count(L"LinkedObject"));
    for (auto& f : Funcs(guids::kIidMessages)) {
        if (f.name == L"Messages" || f.name == L"GetMessages") {
            EXPECT_EQ(f.params, (V{L"Message", L"Source", L"Destination", L"Params", L"Time"}));
            // All five parameters are optional, so both members can be called without a filter.
            EXPECT_EQ(f.optional, 5);
        }
    }
}

TEST_F(MsgTypeLib, NewMessageEventAndCallTypeEnumeration) {
    auto events = Funcs(guids::kEventsMessages);
    // Fatal, because the first element is read next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, L"NewMessage");
    EXPECT_EQ(events[0].params, std::vector<std::wstring>{L"PostingIndex"});
    std::map<std::wstring, LONG> got = EnumConstants(tl.get(), guids::kEnumQelDPOCallType);
    // Comparing the complete map also catches a constant too many, not just a wrong value.
    EXPECT_EQ(got, (std::map<std::wstring, LONG>{{L"qelDPOCallTypeGetLet", 0}, {L"qelDPOCallTypeLet", 1}, {L"qelDPOCallTypeMethod", 2}}));
}

TEST_F(MsgTypeLib, TextOfDebugPrintAndLogTextHasADefaultOnGlobalOnly) {
    // The two interfaces agree in the number of optional parameters and differ only in the
    // default: on Library the text may be left out, but no default value is declared for it.
    for (auto [iid, withDefault] : {std::pair{&guids::kIidGlobal, true}, std::pair{&guids::kIidLibrary, false}}) {
        // Counts the functions checked, so the loop cannot pass just because both names are
        // absent.
        int seen = 0;
        for (auto& f : Funcs(*iid)) {
            if (f.name != L"DebugPrint" && f.name != L"LogText") continue;
            ++seen;
            EXPECT_EQ(f.hasDefault, withDefault);
            EXPECT_EQ(f.optional, f.name == L"DebugPrint" ? 2 : 1);
        }
        EXPECT_EQ(seen, 2);
        std::vector<std::wstring> names;
        for (auto& f : Funcs(*iid))
            if (f.name == L"GlobalMessages" || f.name == L"DebugPrintOuts" || f.name == L"LogFile") names.push_back(f.name);
        // These names are not merged, so LogFile appears twice, once for reading and once for
        // writing, while the other two have a single entry.
        EXPECT_EQ(names, (std::vector<std::wstring>{L"DebugPrintOuts", L"GlobalMessages", L"LogFile", L"LogFile"}));
    }
}
