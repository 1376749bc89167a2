// The published ids against every released listing (tests/released/interface-<version>.txt, the
// interface listing as it was released): each member, event and enumeration constant that a
// release holds keeps its DISPID (its value, for a constant) in the build. Members added since
// pass; one removed or renumbered fails, since early-bound clients compiled against the release
// call by these numbers. A release's listing is never rewritten.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "com/bstr.h"
#include "support/text.h"
#include "support/typelib_reader.h"

#ifndef K10_RELEASED_DIR
#error "K10_RELEASED_DIR: the path of tests/released, set by tests/CMakeLists.txt"
#endif

using namespace k10;

namespace {

// "Owner.Name kind" of a member or event ("_DocHand.FileName propput"), "Enum.name const" of a
// constant, with its number.
using Ids = std::map<std::string, long long>;

Ids ListedIds(std::istream& in) {
    static const std::regex member(R"(^  ([^ .]+)\.([^ ]+) id=(-?\d+) (method|propget|propput|propputref) \()");
    static const std::regex constant(R"(^  ([^ .]+)\.([^ ]+) = (-?\d+) id=)");
    Ids out;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, member)) out[m[1].str() + "." + m[2].str() + " " + m[4].str()] = std::stoll(m[3]);
        else if (std::regex_search(line, m, constant)) out[m[1].str() + "." + m[2].str() + " const"] = std::stoll(m[3]);
    }
    return out;
}

const char* KindWord(INVOKEKIND k) {
    switch (k) {
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    default: return "method";
    }
}

std::string NameOf(ITypeInfo* ti, MEMBERID id) {
    com::Bstr name;
    ti->GetDocumentation(id, name.put(), nullptr, nullptr, nullptr);
    return test::Narrow(name.view());
}

// The same keys read from the type library the build embeds.
Ids BuiltIds(ITypeLib* tl) {
    Ids out;
    for (UINT i = 0; i < tl->GetTypeInfoCount(); ++i) {
        com::Ptr<ITypeInfo> ti;
        if (FAILED(tl->GetTypeInfo(i, ti.put()))) continue;
        TYPEATTR* a = nullptr;
        if (FAILED(ti->GetTypeAttr(&a))) continue;
        const std::string owner = NameOf(ti.get(), MEMBERID_NIL);
        for (UINT f = 0; f < a->cFuncs; ++f) {
            FUNCDESC* fd = nullptr;
            if (FAILED(ti->GetFuncDesc(f, &fd))) continue;
            out[owner + "." + NameOf(ti.get(), fd->memid) + " " + KindWord(fd->invkind)] = fd->memid;
            ti->ReleaseFuncDesc(fd);
        }
        for (UINT v = 0; v < a->cVars; ++v) {
            VARDESC* vd = nullptr;
            if (FAILED(ti->GetVarDesc(v, &vd))) continue;
            if (vd->varkind == VAR_CONST && vd->lpvarValue && vd->lpvarValue->vt == VT_I4)
                out[owner + "." + NameOf(ti.get(), vd->memid) + " const"] = vd->lpvarValue->lVal;
            ti->ReleaseVarDesc(vd);
        }
        ti->ReleaseTypeAttr(a);
    }
    return out;
}

// One line per released id the build lost or changed; empty when the build keeps them all.
std::vector<std::string> Breaks(const Ids& released, const Ids& built) {
    std::vector<std::string> out;
    for (const auto& [key, id] : released) {
        auto it = built.find(key);
        if (it == built.end()) out.push_back(key + " id=" + std::to_string(id) + ": removed");
        else if (it->second != id) out.push_back(key + " id=" + std::to_string(id) + ": now id=" + std::to_string(it->second));
    }
    return out;
}

std::vector<std::filesystem::path> ReleasedListings() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(K10_RELEASED_DIR))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    return out;
}

TEST(ReleasedInterface, EveryReleasedIdIsKept) {
    com::Ptr<ITypeLib> tl = test::OwnTypeLib();
    ASSERT_TRUE(tl);
    const Ids built = BuiltIds(tl.get());
    const std::vector<std::filesystem::path> listings = ReleasedListings();
    ASSERT_FALSE(listings.empty()) << "no released listing in " << K10_RELEASED_DIR;
    for (const auto& path : listings) {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << path.string();
        const Ids released = ListedIds(in);
        // A listing whose lines this reader no longer understands must not pass as empty.
        ASSERT_GT(released.size(), 100u) << path.string() << ": too few ids read";
        std::string report;
        for (const auto& line : Breaks(released, built)) report += "  " + line + "\n";
        EXPECT_TRUE(report.empty()) << path.filename().string() << " publishes ids the build changes:\n" << report;
    }
}

// The comparison itself, on a listing of three lines: what passes and what fails.
TEST(ReleasedInterface, ComparisonCatchesRemovedAndRenumberedIds) {
    std::istringstream listing(
        "dispinterface _Counter {X} flags=-\n"
        "  _Counter.Value id=0 propget () -> long help=\"The counter's id=7\"\n"
        "  _Counter.Value id=0 propput (in <value>: long) -> void\n"
        "  _Counter.Increment id=2 method (in|opt IncrByWhat: long = long 1) -> void\n"
        "  QelDocHandStat.qelDocHandStatOpen = 2 id=0x40000001\n");
    const Ids released = ListedIds(listing);
    ASSERT_EQ(released.size(), 4u);
    struct Case {
        const char* what;
        Ids built;
        size_t breaks;
    } cases[] = {
        {"the same ids", released, 0},
        {"a member added",
            [&] {
                Ids b = released;
                b["_Counter.Reset method"] = 3;
                return b;
            }(),
            0},
        {"a member removed",
            [&] {
                Ids b = released;
                b.erase("_Counter.Increment method");
                return b;
            }(),
            1},
        {"a member renumbered",
            [&] {
                Ids b = released;
                b["_Counter.Increment method"] = 3;
                return b;
            }(),
            1},
        {"a put renumbered",
            [&] {
                Ids b = released;
                b["_Counter.Value propput"] = 1;
                return b;
            }(),
            1},
        {"a constant changed",
            [&] {
                Ids b = released;
                b["QelDocHandStat.qelDocHandStatOpen const"] = 4;
                return b;
            }(),
            1},
    };
    for (const Case& c : cases) EXPECT_EQ(Breaks(released, c.built).size(), c.breaks) << c.what;
}

}  // namespace
