// Writes the API reference (Markdown) from the member tables: mkref OUT.md
// Every class with how a client gets it, its members in slot order, its events; every
// enumeration with its constants. The text depends on the tables only, so both
// architectures write the same file.
#include <windows.h>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "com/classinfo.h"
#include "tabletext.h"
#include "root/start.h"

using namespace k10;
using namespace k10::tools;

namespace {

// Text for a table cell: pipes and Markdown's emphasis characters escaped.
std::string Cell(const std::string& s) {
    std::string out;
    for (char ch : s) {
        // A bare pipe would end the cell and a bare < could start an HTML tag; the backslash is
        // escaped so that it stays literal. For example, a|b becomes a\|b. Bytes of multi-byte
        // UTF-8 characters never equal these ASCII characters, so going byte by byte is enough.
        if (ch == '|' || ch == '*' || ch == '_' || ch == '<' || ch == '>' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// Gives the anchor that Markdown renderers commonly derive from a heading: QelErrors becomes
// #qelerrors. Only ASCII capitals change, which is enough while headings are plain identifiers
// without spaces.
std::string Anchor(const std::string& name) {
    std::string out;
    for (char ch : name) out += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return "#" + out;
}

// A type, linked to its section when it is one of the library's classes or enumerations.
std::string TypeRef(const com::Type& t, const std::set<std::string>& sections) {
    std::string name = ClientTypeName(t);
    if (name.empty()) return "";
    // Only names with a section of their own become links, so that no link leads nowhere.
    return sections.count(name) ? "[" + name + "](" + Anchor(name) + ")" : name;
}

// The words come in declaration order, as in "Optional ByRef X As T = d". A default value makes a
// parameter optional even without pOptional, and a ParamArray returns early because its type and
// other flags aren't shown.
std::string ParamText(const com::Param& p) {
    std::string out;
    if (p.flags & com::pParamArray) return "ParamArray " + Utf8(p.name) + "()";
    if (p.flags & com::pOptional || p.def.kind != com::Default::None) out += "Optional ";
    if (p.flags & com::pInOut) out += "ByRef ";
    out += Utf8(p.name) + " As " + ClientTypeName(p.type);
    if (p.def.kind != com::Default::None) out += " = " + DefaultText(p.def);
    return out;
}

std::string ParamList(const std::vector<com::Param>& params) {
    std::string out;
    for (const com::Param& p : params) out += (out.empty() ? "" : ", ") + ParamText(p);
    // The whole list is one code span, where backslashes would show as text, so it doesn't go
    // through Cell. An empty list gives an empty cell instead of a stray pair of backticks.
    return out.empty() ? "" : "`" + out + "`";
}

const char* KindText(com::Kind k) {
    switch (k) {
    case com::Kind::Method: return "method";
    case com::Kind::Get: return "get";
    case com::Kind::Let: return "let";
    default: return "set";
    }
}

// One row per member, a property's get joined by the let or set that follows it.
struct Row {
    // Points into the member vector given to Rows, which has to outlive the row.
    const com::Member* first;
    // Holds first as well, so it is never empty.
    std::vector<const com::Member*> parts;
};

std::vector<Row> Rows(const std::vector<com::Member>& members) {
    std::vector<Row> rows;
    for (const com::Member& m : members) {
        // Only the last row is looked at, so the parts of a property must stand next to each other
        // in the table: get X, let X, set X become one row, while get X, get Y, let X become
        // three. Methods never join. The wstring makes the name comparison one of text, not of
        // pointers.
        bool joins = !rows.empty() && m.kind != com::Kind::Method && rows.back().first->kind != com::Kind::Method &&
                     rows.back().first->id == m.id && std::wstring(rows.back().first->name) == m.name;
        if (joins) rows.back().parts.push_back(&m);
        else rows.push_back({&m, {&m}});
    }
    return rows;
}

std::string RowHelp(const Row& r) {
    std::string out;
    std::set<std::string> seen;
    for (const com::Member* m : r.parts) {
        std::string h = Utf8(m->help);
        // A get and a let often carry the same help text, which is then printed once. Different
        // texts are joined as sentences: "Reads it" and "Writes it" give "Reads it. Writes it."
        if (h.empty() || seen.count(h)) continue;
        seen.insert(h);
        out += (out.empty() ? "" : ". ") + h;
    }
    return out.empty() ? "" : out + ".";
}

std::string ValueText(int32_t v) {
    std::string out = std::to_string(v);
    // Large negative values are easier to recognise in hexadecimal: -2147220480 is printed as
    // "-2147220480 (&H80040400)", while -1 stays as it is. The suffix takes 13 characters and its
    // terminator, so it fits the buffer.
    if (v < -65536) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " (&H%08lX)", static_cast<unsigned long>(static_cast<uint32_t>(v)));
        out += buf;
    }
    return out;
}

// Collects the whole document in out_. The constructor first indexes all classes and enumerations,
// because a section may link to one that comes later or name members of any other class. The
// library is kept by reference and must outlive the writer.
class Writer {
public:
    explicit Writer(const com::LibraryInfo& lib) : lib_(lib) {
        for (const com::ClassInfo* c : lib.classes) sections_.insert(Utf8(c->name));
        for (const com::EnumInfo* e : lib.enums) sections_.insert(Utf8(e->name));
        // Where each class is handed out: members whose result is an object of that class.
        for (const com::ClassInfo* c : lib.classes)
            for (const com::Member& m : c->members)
                if ((m.kind == com::Kind::Get || m.kind == com::Kind::Method) && m.result.vt == VT_DISPATCH && m.result.ref)
                    reached_[Utf8(m.result.ref)].push_back(Utf8(c->name) + "." + Utf8(m.name));
    }

    // Appends to out_ without clearing it, so a writer is good for one run. The errors come before
    // the enumerations because their text refers to those "below".
    std::string run() {
        head();
        for (const com::ClassInfo* c : lib_.classes) cls(*c);
        errors();
        out_ += "## Enumerations\n\n";
        for (const com::EnumInfo* e : lib_.enums) enumeration(*e);
        return out_;
    }

private:
    void head() {
        out_ += "# Korvel10 API reference\n\n";
        out_ += "<!-- Generated from the member tables by tools/mkref.cpp; `make reference` writes it again. -->\n\n";
        out_ += Utf8(lib_.help) + ".\n\n";
        out_ += "Version " + VersionText(lib_) + ", type library `" + Utf8(lib_.name) + "` " + GuidText(lib_.libid) + ".\n\n";
        out_ +=
            "Creatable classes have the ProgIDs `Korvel10.<Class>` and `Korvel10.<Class>.1`; the others are handed out "
            "by the members named under each class. Parameters are written as a VB-style client declares them: "
            "`Optional` (may be left out; the value after `=` is used then), `ByRef` (the member may write the "
            "caller's variable), `ParamArray` (any number of arguments). The member with DISPID 0 is the default "
            "member; the hidden `NewEnum` (DISPID -4) serves `For Each`. Errors: see [Errors](#errors).\n\n";
        out_ += "| Class | Creatable | Description |\n|---|---|---|\n";
        for (const com::ClassInfo* c : lib_.classes) {
            std::string n = Utf8(c->name);
            out_ += "| [" + n + "](" + Anchor(n) + ") | " + (c->flags & com::cCreatable ? "yes" : "no") + " | " +
                    Cell(Utf8(c->help)) + ". |\n";
        }
        out_ += "\n";
    }

    void cls(const com::ClassInfo& c) {
        std::string n = Utf8(c.name);
        out_ += "## " + n + "\n\n" + Utf8(c.help) + ".\n\n";
        if (c.flags & com::cCreatable) {
            out_ += "- Creatable: ProgID `Korvel10." + n + "`, CLSID " + GuidText(c.clsid) + ".\n";
            if (c.flags & com::cAppObject)
                out_ += "- The application object: clients that honour it call its members without naming it.\n";
        } else {
            out_ += "- Not creatable; CLSID " + GuidText(c.clsid) + ".\n";
        }
        auto it = reached_.find(n);
        // A class that no member returns has no entry and gets no line. The members are listed in
        // table order, since the constructor filled the list that way.
        if (it != reached_.end()) {
            std::string list;
            for (const std::string& r : it->second) list += (list.empty() ? "`" : ", `") + r + "`";
            out_ += std::string(c.flags & com::cCreatable ? "- Also returned by " : "- Returned by ") + list + ".\n";
        }
        out_ += "- Dispinterface `_" + n + "` " + GuidText(c.iid) + ".\n";
        if (c.hasEvents()) out_ += "- Events: `__" + n + "` " + GuidText(c.eventIid) + ", see below.\n";
        out_ += "\n| Member | DISPID | Kind | Parameters | Result | Description |\n|---|---|---|---|---|---|\n";
        for (const Row& r : Rows(c.members)) {
            std::string kinds, flags;
            for (const com::Member* m : r.parts) kinds += (kinds.empty() ? "" : ", ") + std::string(KindText(m->kind));
            // The first part speaks for the whole row: DISPID, hidden flag, parameters and type
            // come from it. In a get and let pair that is whichever the table lists first.
            const com::Member& m = *r.first;
            if (m.flags & com::mHidden) kinds += ", hidden";
            // A let or set has no result of interest, so the column shows the type of its last
            // parameter, the assigned value. Such a member therefore needs at least one parameter.
            std::string result = m.kind == com::Kind::Method || m.kind == com::Kind::Get
                                     ? TypeRef(m.result, sections_)
                                     : TypeRef(m.params.back().type, sections_);
            out_ += "| `" + Utf8(m.name) + "` | " + std::to_string(m.id) + " | " + kinds + " | " + ParamList(CallerParams(m)) +
                    " | " + result + " | " + Cell(RowHelp(r)) + " |\n";
        }
        out_ += "\n";
        if (!c.hasEvents()) return;
        out_ += "### Events of " + n + "\n\n" + Utf8(c.eventsHelp) + ".\n\n";
        out_ += "| Event | DISPID | Parameters | Description |\n|---|---|---|---|\n";
        for (const com::EventDesc& e : c.events) {
            std::string h = Utf8(e.help);
            // The full stop is added only to a help text that exists, so an empty one doesn't
            // leave a lone dot in the cell.
            out_ += "| `" + Utf8(e.name) + "` | " + std::to_string(e.id) + " | " + ParamList(e.params) + " | " +
                    Cell(h.empty() ? h : h + ".") + " |\n";
        }
        out_ += "\n";
    }

    // This text is fixed and not derived from the tables: its link works only while an enumeration
    // named QelErrors is listed, and the number range has to be kept in step by hand.
    void errors() {
        out_ += "## Errors\n\n";
        out_ +=
            "A member that fails raises an automation error: `Err.Number` is one of the library's own numbers "
            "([QelErrors](#qelerrors), &H80040400 and up) or a runtime error n (the runtime error enumerations "
            "below; scripts see `Err.Number` n), `Err.Source` is `Korvel10.<Class>` of the class that raised it "
            "(`Korvel10` for library functions), and `Err.Description` is the message in the user interface "
            "language (English or German). A member's most common errors are named in its description.\n\n";
    }

    void enumeration(const com::EnumInfo& e) {
        // One heading level below "Enumerations", which run writes once before the first of them.
        out_ += "### " + Utf8(e.name) + "\n\n" + Utf8(e.help) + ".\n\n| Constant | Value | Description |\n|---|---|---|\n";
        for (const com::EnumConst& k : e.constants) {
            std::string h = Utf8(k.help);
            out_ += "| `" + Utf8(k.name) + "` | " + ValueText(k.value) + " | " + Cell(h.empty() ? h : h + ".") + " |\n";
        }
        out_ += "\n";
    }

    const com::LibraryInfo& lib_;
    // Names of all classes and enumerations, the possible link targets for TypeRef.
    std::set<std::string> sections_;
    // From a class name to the "Class.Member" names that return it. Results declared as an object
    // without a named class are left out.
    std::map<std::string, std::vector<std::string>> reached_;
    std::string out_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkref OUT.md\n");
        return 2;
    }
    std::string text;
    try {
        text = Writer(com::TheLibrary()).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkref: %s\n", e.what());
        return 1;
    }
    if (!WriteFileUtf8(argv[1], text)) {
        std::fprintf(stderr, "mkref: cannot write the output file\n");
        return 1;
    }
    return 0;
}
