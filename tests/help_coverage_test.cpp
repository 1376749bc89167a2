// The help texts that list parts of the library keep up with the tables: an event interface's
// help names each of its events, the library's help and the README's list of features name each
// class a client creates, and a help that names a member as Class.Member names one that exists.
#include <gtest/gtest.h>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "com/classinfo.h"

#ifndef K10_README_FILE
#error "K10_README_FILE: the path of README.md, set by tests/CMakeLists.txt"
#endif

using namespace k10;

namespace {

bool WordChar(wchar_t c) { return std::iswalnum(c) || c == L'_'; }

// Whether text holds word as a whole word.
bool NamesWord(std::wstring_view text, std::wstring_view word) {
    for (size_t at = text.find(word); at != std::wstring_view::npos; at = text.find(word, at + 1)) {
        bool before = at == 0 || !WordChar(text[at - 1]);
        bool after = at + word.size() == text.size() || !WordChar(text[at + word.size()]);
        if (before && after) return true;
    }
    return false;
}

// The classes a client creates; every other class is reached from them.
std::vector<const com::ClassInfo*> CreatableClasses() {
    std::vector<const com::ClassInfo*> out;
    for (const com::ClassInfo* c : com::TheLibrary().classes)
        if (c->flags & com::cCreatable) out.push_back(c);
    return out;
}

// The README's paragraph of what the library offers (the one starting "What it offers").
std::wstring ReadmeFeatures() {
    std::ifstream in(K10_README_FILE, std::ios::binary);
    std::string line, paragraph;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line.rfind("What it offers", 0) == 0) inside = true;
        if (!inside) continue;
        if (line.empty()) break;
        paragraph += line + " ";
    }
    return std::wstring(paragraph.begin(), paragraph.end());
}

const com::ClassInfo* ClassNamed(std::wstring_view name) {
    for (const com::ClassInfo* c : com::TheLibrary().classes)
        if (name == c->name) return c;
    return nullptr;
}

bool HasMember(const com::ClassInfo& c, std::wstring_view name) {
    for (const com::Member& m : c.members)
        if (name == m.name) return true;
    for (const com::EventDesc& e : c.events)
        if (name == e.name) return true;
    return false;
}

// Each "Class.Member" in text whose Class is one of ours and whose Member it lacks.
std::vector<std::wstring> StaleReferences(std::wstring_view text) {
    std::vector<std::wstring> out;
    for (size_t dot = text.find(L'.'); dot != std::wstring_view::npos; dot = text.find(L'.', dot + 1)) {
        size_t from = dot, to = dot + 1;
        while (from > 0 && WordChar(text[from - 1])) --from;
        while (to < text.size() && WordChar(text[to])) ++to;
        if (from == dot || to == dot + 1 || !std::iswupper(text[dot + 1])) continue;
        const com::ClassInfo* c = ClassNamed(text.substr(from, dot - from));
        if (c && !HasMember(*c, text.substr(dot + 1, to - dot - 1))) out.emplace_back(text.substr(from, to - from));
    }
    return out;
}

TEST(HelpCoverage, AnEventInterfacesHelpNamesEachEvent) {
    for (const com::ClassInfo* c : com::TheLibrary().classes) {
        if (!c->hasEvents()) continue;
        const std::wstring help = c->eventsHelp ? c->eventsHelp : L"";
        for (const com::EventDesc& e : c->events)
            EXPECT_TRUE(NamesWord(help, e.name)) << "the help of " << c->name << "'s events omits " << e.name << ": " << help;
    }
}

TEST(HelpCoverage, TheLibrarysHelpAndTheReadmeNameEachClassAClientCreates) {
    const std::wstring library = com::TheLibrary().help;
    const std::wstring readme = ReadmeFeatures();
    ASSERT_FALSE(readme.empty()) << "README.md has no paragraph starting \"What it offers\"";
    for (const com::ClassInfo* c : CreatableClasses()) {
        EXPECT_TRUE(NamesWord(library, c->name)) << "the library's help (src/root/classes.cpp) omits " << c->name;
        EXPECT_TRUE(NamesWord(readme, c->name)) << "README.md's list of features omits " << c->name;
    }
}

TEST(HelpCoverage, AMemberNamedInAHelpExists) {
    const com::LibraryInfo& lib = com::TheLibrary();
    std::vector<std::wstring> texts{lib.help};
    for (const com::ClassInfo* c : lib.classes) {
        texts.emplace_back(c->help ? c->help : L"");
        if (c->eventsHelp) texts.emplace_back(c->eventsHelp);
        for (const com::Member& m : c->members)
            if (m.help) texts.emplace_back(m.help);
        for (const com::EventDesc& e : c->events)
            if (e.help) texts.emplace_back(e.help);
    }
    for (const com::EnumInfo* e : lib.enums) {
        texts.emplace_back(e->help ? e->help : L"");
        for (const com::EnumConst& k : e->constants)
            if (k.help) texts.emplace_back(k.help);
    }
    for (const std::wstring& text : texts)
        for (const std::wstring& stale : StaleReferences(text)) ADD_FAILURE() << "no member " << stale << " in: " << text;
}

// The reference check itself, on made-up texts.
TEST(HelpCoverage, StaleReferencesAreFound) {
    struct Case {
        const wchar_t* text;
        size_t stale;
    } cases[] = {
        {L"made by VarSets.Add", 0},
        {L"made by VarSets.Append", 1},
        {L"Counter.ValueChanged after every change", 0},
        {L"a file name. Then more", 0},
        {L"Unknown.Thing and Chart.Nothing", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StaleReferences(c.text).size(), c.stale) << c.text;
}

}  // namespace
