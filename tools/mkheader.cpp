// Writes the C/C++ header for early binding from the member tables: mkheader OUT.h
// It holds the library's GUIDs (DEFINE_GUID), its enumerations, the DISPID of every member
// and event, and in C++ the dispinterfaces as IDispatch types with their uuids and the dual
// interfaces with their vtable methods. The text
// depends on the tables only, so both architectures write the same file.
#include <windows.h>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include "com/classinfo.h"
#include "tabletext.h"
#include "root/start.h"

using namespace k10;
using namespace k10::tools;

namespace {

// A help text as the inside of a C comment.
std::string CommentText(const wchar_t* help) {
    std::string s = Utf8(help), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') {
            out += "* /";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Signature(const com::Member& m) {
    std::string out;
    switch (m.kind) {
    case com::Kind::Method: out = "method "; break;
    case com::Kind::Get: out = "propget "; break;
    case com::Kind::Let: out = "propput "; break;
    case com::Kind::Set: out = "propputref "; break;
    }
    out += Utf8(m.name) + "(";
    bool first = true;
    for (const com::Param& p : m.params) {
        out += first ? "" : ", ";
        first = false;
        if (p.flags & com::pParamArray) {
            out += "[vararg] SAFEARRAY(VARIANT)* " + Utf8(p.name);
            continue;
        }
        std::string flags = p.flags & com::pInOut ? "in, out" : "in";
        if (p.flags & com::pOptional || p.def.kind != com::Default::None) flags += ", optional";
        if (p.def.kind != com::Default::None) flags += ", defaultvalue(" + DefaultText(p.def) + ")";
        out += "[" + flags + "] " + CTypeName(p.type) + (p.flags & com::pInOut ? "*" : "") + " " + Utf8(p.name);
    }
    out += ")";
    if (m.kind == com::Kind::Method || m.kind == com::Kind::Get) out += " -> " + CTypeName(m.result);
    return out;
}

// The C++ name of a class's dual interface: IExpression.
std::string DualName(const wchar_t* cls) {
    std::string n(1, 'I');
    n += Utf8(cls);
    return n;
}

// A declared type as a dual interface's vtable method takes it.
std::string VtableType(const com::Type& t) {
    if (t.vt & VT_ARRAY) return "SAFEARRAY*";
    if (t.ref && t.vt == VT_I4) return Utf8(t.ref);
    if (t.ref) return Utf8(t.ref) == "#Picture" ? std::string("IDispatch*") : DualName(t.ref).append("*");
    const std::string base = CBaseTypeName(t.vt);
    if (t.vt == VT_EMPTY || base == "?") throw std::logic_error("a type without a vtable form");
    return base;
}

// A member as its vtable method: get_/put_/putref_ for properties, [in, out] parameters and
// parameter arrays by pointer, the result as a last RetVal pointer.
std::string VtableMethod(const com::Member& m) {
    const char* prefix = m.kind == com::Kind::Get   ? "get_"
                         : m.kind == com::Kind::Let ? "put_"
                         : m.kind == com::Kind::Set ? "putref_"
                                                    : "";
    std::string out = "    virtual HRESULT STDMETHODCALLTYPE " + std::string(prefix) + Utf8(m.name) + "(";
    bool first = true;
    auto add = [&](const std::string& decl) {
        if (!first) out += ", ";
        out += decl;
        first = false;
    };
    for (const com::Param& p : m.params) {
        if (p.flags & com::pParamArray) add("SAFEARRAY** " + Utf8(p.name));
        else add(VtableType(p.type) + (p.flags & com::pInOut ? "* " : " ") + Utf8(p.name));
    }
    if ((m.kind == com::Kind::Get || m.kind == com::Kind::Method) && m.result.vt != VT_EMPTY)
        add(VtableType(m.result) + "* RetVal");
    return out + ") = 0;\n";
}

std::string Hex32(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(v)));
    return buf;
}

class Writer {
public:
    explicit Writer(const com::LibraryInfo& lib) : lib_(lib) {}

    std::string run() {
        const std::string v = VersionText(lib_);
        out_ += "/* korvel10.h: early binding to the Korvel10 automation library " + v +
                " from C and C++.\n"
                " * Generated from the library's member tables by tools/mkheader.cpp; do not edit.\n"
                " *\n"
                " * The GUIDs are declared with DEFINE_GUID: include <initguid.h> before this header in exactly\n"
                " * one source file of the program to define them. Create an object with CoCreateInstance\n"
                " * (CLSID_Korvel10_<Class>, DIID_Korvel10_<Class>) and call IDispatch::Invoke with the\n"
                " * K10_DISPID_<Class>_<Member> constants, no GetIDsOfNames needed. Events arrive at a sink's\n"
                " * Invoke with K10_DISPID_<Class>Events_<Event>, through the connection point of\n"
                " * DIID_Korvel10_<Class>Events. In C++, Korvel10::I<Class> is the class's dual interface with its\n"
                " * methods in vtable order: ask for __uuidof(Korvel10::I<Class>) (the same IID) and call\n"
                " * e->get_Value(&v); an error returns its number, its description is in the error info. */\n"
                "#ifndef KORVEL10_H\n#define KORVEL10_H\n\n#include <windows.h>\n#include <oaidl.h>\n\n";
        out_ += "#define KORVEL10_VERSION \"" + v + "\"\n";
        out_ += "#define KORVEL10_VERSION_MAJOR " + std::to_string(lib_.major) + "\n";
        out_ += "#define KORVEL10_VERSION_MINOR " + std::to_string(lib_.minor) + "\n\n";
        out_ += "/* " + CommentText(lib_.help) + " */\n";
        out_ += "DEFINE_GUID(LIBID_Korvel10, " + GuidInitializer(lib_.libid) + ");\n\n";
        for (const com::EnumInfo* e : lib_.enums) enumeration(*e);
        for (const com::ClassInfo* c : lib_.classes) cls(*c);
        cplusplus();
        out_ += "#endif /* KORVEL10_H */\n";
        return out_;
    }

private:
    void enumeration(const com::EnumInfo& e) {
        const std::string n = Utf8(e.name);
        out_ += "/* " + CommentText(e.help) + " */\ntypedef enum " + n + " {\n";
        for (const com::EnumConst& k : e.constants) {
            // Enumerators share one scope in C: a name another enumeration took first gets this
            // enumeration's name in front.
            std::string name = Utf8(k.name);
            if (!enumerators_.insert(name).second) name = n + "_" + name;
            std::string value = k.value < -65536 ? "(int)" + Hex32(k.value) : std::to_string(k.value);
            out_ += "    " + name + " = " + value + ", /* " + CommentText(k.help) + " */\n";
        }
        out_ += "} " + n + ";\n\n";
    }

    void cls(const com::ClassInfo& c) {
        const std::string n = Utf8(c.name);
        out_ +=
            "/* " + n + ": " + CommentText(c.help) + (c.flags & com::cCreatable ? " (ProgID Korvel10." + n + ")" : "") + " */\n";
        out_ += "DEFINE_GUID(CLSID_Korvel10_" + n + ", " + GuidInitializer(c.clsid) + ");\n";
        out_ += "DEFINE_GUID(DIID_Korvel10_" + n + ", " + GuidInitializer(c.iid) + ");\n";
        if (c.hasEvents()) out_ += "DEFINE_GUID(DIID_Korvel10_" + n + "Events, " + GuidInitializer(c.eventIid) + ");\n";
        out_ += "enum {\n";
        std::set<std::wstring> done;
        for (const com::Member& m : c.members) {
            // One constant per name: a property's get and let share their DISPID.
            std::string lines = "    /* " + Signature(m) + (m.help ? ": " + CommentText(m.help) : "") + " */\n";
            out_ += lines;
            if (done.insert(m.name).second)
                out_ += "    K10_DISPID_" + n + "_" + Utf8(m.name) + " = " + std::to_string(m.id) + ",\n";
        }
        out_ += "};\n";
        if (c.hasEvents()) {
            out_ += "/* " + CommentText(c.eventsHelp) + " */\nenum {\n";
            for (const com::EventDesc& e : c.events) {
                com::Member asMember{e.name, e.id, com::Kind::Method, com::tVoid, e.params, nullptr, e.help};
                out_ += "    /* " + Signature(asMember) + (e.help ? ": " + CommentText(e.help) : "") + " */\n";
                out_ += "    K10_DISPID_" + n + "Events_" + Utf8(e.name) + " = " + std::to_string(e.id) + ",\n";
            }
            out_ += "};\n";
        }
        out_ += "\n";
    }

    void cplusplus() {
        out_ +=
            "#ifdef __cplusplus\n/* The dispinterfaces as C++ types: IDispatch with the interface's uuid, so that\n"
            " * __uuidof(Korvel10::_Chart) and smart pointers work. */\nnamespace Korvel10 {\n";
        auto declare = [&](const std::string& name, const GUID& g) {
            out_ += "struct\n#ifdef _MSC_VER\n    __declspec(uuid(\"" + GuidBare(g) + "\"))\n#endif\n    " + name +
                    " : public IDispatch {};\n";
        };
        for (const com::ClassInfo* c : lib_.classes) {
            declare(std::string(1, '_').append(Utf8(c->name)), c->iid);
            if (c->hasEvents()) declare(std::string(2, '_').append(Utf8(c->name)), c->eventIid);
        }
        // The dual interfaces: each class's vtable after IDispatch's, one method per member in
        // table order, as the type library lays it out.
        out_ +=
            "/* The dual interfaces: IDispatch's methods, then the members in vtable order, so that a C++\n"
            " * client calls e->put_EString(...) on a Korvel10::IExpression* it asked for with __uuidof. */\n";
        for (const com::ClassInfo* c : lib_.classes) out_ += "struct " + DualName(c->name) + ";\n";
        for (const com::ClassInfo* c : lib_.classes) {
            out_ += "struct\n#ifdef _MSC_VER\n    __declspec(uuid(\"" + GuidBare(c->iid) + "\"))\n#endif\n    " +
                    DualName(c->name) + " : public IDispatch {\n";
            for (const com::Member& m : c->members) out_ += VtableMethod(m);
            out_ += "};\n";
        }
        out_ += "}  // namespace Korvel10\n#if defined(__MINGW32__) && defined(__CRT_UUID_DECL)\n";
        auto uuid = [&](const std::string& name, const GUID& g) {
            out_ += "__CRT_UUID_DECL(Korvel10::" + name + ", " + GuidInitializer(g) + ")\n";
        };
        for (const com::ClassInfo* c : lib_.classes) {
            uuid(std::string(1, '_').append(Utf8(c->name)), c->iid);
            if (c->hasEvents()) uuid(std::string(2, '_').append(Utf8(c->name)), c->eventIid);
        }
        for (const com::ClassInfo* c : lib_.classes) uuid(DualName(c->name), c->iid);
        out_ += "#endif\n#endif /* __cplusplus */\n\n";
    }

    const com::LibraryInfo& lib_;
    std::set<std::string> enumerators_;
    std::string out_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkheader OUT.h\n");
        return 2;
    }
    std::string text;
    try {
        text = Writer(com::TheLibrary()).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkheader: %s\n", e.what());
        return 1;
    }
    if (!WriteFileUtf8(argv[1], text)) {
        std::fprintf(stderr, "mkheader: cannot write the output file\n");
        return 1;
    }
    return 0;
}
