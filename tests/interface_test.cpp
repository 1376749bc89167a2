// The whole interface as clients see it in the embedded type library, compared with the listing
// checked in as tests/interface.txt: every type, member, parameter, default, flag, help string,
// event and enumeration constant, one line each. Nothing pointer-sized is listed, so the listing
// is the same on both architectures.
// After a deliberate change of the interface, rewrite the file and review its diff:
//   K10_WRITE_INTERFACE=1 ctest --test-dir build/x64 -R interface_test
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "com/bstr.h"
#include "support/typelib_reader.h"

#ifndef K10_INTERFACE_FILE
#error "K10_INTERFACE_FILE: the path of tests/interface.txt, set by tests/CMakeLists.txt"
#endif

using namespace k10;
using namespace k10::test;

namespace {

// Renders a type library as UTF-8 text lines and compares them with a file. Listing writes the
// library's line and lets ListType add each type with its implemented interfaces, functions and
// variables; FuncLine and VarLine build the member lines from the small formatters for flags,
// types, values and help. FileLines puts the fixed header in front, and the test either writes the
// result out or compares it and reports the first difference. Descriptors obtained from a type or
// library must go back to the object that gave them, after the last read of their fields.
std::string Utf8(std::wstring_view s) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text returns early.
    if (s.empty()) return {};
    // The first call only measures. As the length is passed explicitly, no terminator is counted
    // and n is exactly the size of the result.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Escapes quotes, backslashes and control characters so that a help string with line breaks still
// takes one line of the listing: a tab becomes \x09. Bytes from 0x80 up pass through, which keeps
// UTF-8 sequences whole.
std::string Quoted(std::wstring_view s) {
    std::string out = "\"";
    for (char ch : Utf8(s)) {
        // Where char is signed, a byte of 0x80 or more would be negative, pass the test for
        // control characters and be escaped by mistake.
        unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Guid(const GUID& g) {
    // The braced form has 38 characters plus the terminator, so 40 is enough.
    wchar_t buf[40] = {};
    StringFromGUID2(g, buf, 40);
    return Utf8(buf);
}

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

// Names of the set bits of flags, '|'-separated; unknown bits in hex; "-" for none.
std::string FlagNames(unsigned flags, std::initializer_list<std::pair<unsigned, const char*>> names) {
    std::string out;
    // Names come out in the order of the table, not of the bits, so reordering a table changes the
    // listing.
    for (auto [bit, name] : names) {
        if (!(flags & bit)) continue;
        out += out.empty() ? "" : "|";
        out += name;
        // Named bits are removed so that only unknown ones remain for the hex part. With names for
        // 1 and 2, the value 0x103 gives both names and then 0x100.
        flags &= ~bit;
    }
    if (flags) out += (out.empty() ? "" : "|") + Hex(flags);
    return out.empty() ? "-" : out;
}

std::string TypeFlagNames(WORD f) {
    return FlagNames(f,
        {{TYPEFLAG_FAPPOBJECT, "appobject"}, {TYPEFLAG_FCANCREATE, "cancreate"}, {TYPEFLAG_FLICENSED, "licensed"},
            {TYPEFLAG_FPREDECLID, "predeclid"}, {TYPEFLAG_FHIDDEN, "hidden"}, {TYPEFLAG_FCONTROL, "control"},
            {TYPEFLAG_FDUAL, "dual"}, {TYPEFLAG_FNONEXTENSIBLE, "nonextensible"}, {TYPEFLAG_FOLEAUTOMATION, "oleautomation"},
            {TYPEFLAG_FRESTRICTED, "restricted"}, {TYPEFLAG_FAGGREGATABLE, "aggregatable"},
            {TYPEFLAG_FREPLACEABLE, "replaceable"}, {TYPEFLAG_FDISPATCHABLE, "dispatchable"},
            {TYPEFLAG_FREVERSEBIND, "reversebind"}, {TYPEFLAG_FPROXY, "proxy"}});
}

std::string FuncFlagNames(WORD f) {
    return FlagNames(f, {{FUNCFLAG_FRESTRICTED, "restricted"}, {FUNCFLAG_FSOURCE, "source"}, {FUNCFLAG_FBINDABLE, "bindable"},
                            {FUNCFLAG_FREQUESTEDIT, "requestedit"}, {FUNCFLAG_FDISPLAYBIND, "displaybind"},
                            {FUNCFLAG_FDEFAULTBIND, "defaultbind"}, {FUNCFLAG_FHIDDEN, "hidden"},
                            {FUNCFLAG_FUSESGETLASTERROR, "usesgetlasterror"}, {FUNCFLAG_FDEFAULTCOLLELEM, "defaultcollelem"},
                            {FUNCFLAG_FUIDEFAULT, "uidefault"}, {FUNCFLAG_FNONBROWSABLE, "nonbrowsable"},
                            {FUNCFLAG_FREPLACEABLE, "replaceable"}, {FUNCFLAG_FIMMEDIATEBIND, "immediatebind"}});
}

// A parameter that is in, optional and has a default prints as "in|opt"; one with no flag but
// hasdefault prints as "-".
std::string ParamFlagNames(USHORT f) {
    // hasdefault shows as the "= value" that follows
    return FlagNames(f & ~PARAMFLAG_FHASDEFAULT,
        {{PARAMFLAG_FIN, "in"}, {PARAMFLAG_FOUT, "out"}, {PARAMFLAG_FLCID, "lcid"}, {PARAMFLAG_FRETVAL, "retval"},
            {PARAMFLAG_FOPT, "opt"}, {PARAMFLAG_FHASCUSTDATA, "custdata"}});
}

std::string ImplFlagNames(INT f) {
    return FlagNames(static_cast<unsigned>(f),
        {{IMPLTYPEFLAG_FDEFAULT, "default"}, {IMPLTYPEFLAG_FSOURCE, "source"}, {IMPLTYPEFLAG_FRESTRICTED, "restricted"},
            {IMPLTYPEFLAG_FDEFAULTVTABLE, "defaultvtable"}});
}

// An unknown kind yields a placeholder instead of failing, so the rest of the type is still
// listed.
const char* KindName(TYPEKIND k) {
    switch (k) {
    case TKIND_ENUM: return "enum";
    case TKIND_RECORD: return "record";
    case TKIND_MODULE: return "module";
    case TKIND_INTERFACE: return "interface";
    case TKIND_DISPATCH: return "dispinterface";
    case TKIND_COCLASS: return "coclass";
    case TKIND_ALIAS: return "alias";
    case TKIND_UNION: return "union";
    default: return "typekind?";
    }
}

const char* InvokeName(INVOKEKIND k) {
    switch (k) {
    case INVOKE_FUNC: return "method";
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    default: return "invoke?";
    }
}

// IDispatch and IUnknown carry their star here because these variant types are already pointers,
// with no VT_PTR around them. A type without a name shows its number, such as VT_14.
std::string BaseTypeName(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_VOID: return "void";
    case VT_UI1: return "unsigned char";
    case VT_I1: return "char";
    case VT_I2: return "short";
    case VT_UI2: return "unsigned short";
    case VT_I4: return "long";
    case VT_UI4: return "unsigned long";
    case VT_INT: return "int";
    case VT_UINT: return "unsigned int";
    case VT_I8: return "int64";
    case VT_UI8: return "uint64";
    case VT_R4: return "float";
    case VT_R8: return "double";
    case VT_CY: return "CURRENCY";
    case VT_DATE: return "DATE";
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "IDispatch*";
    case VT_UNKNOWN: return "IUnknown*";
    case VT_ERROR: return "SCODE";
    case VT_HRESULT: return "HRESULT";
    case VT_LPSTR: return "LPSTR";
    case VT_LPWSTR: return "LPWSTR";
    default: return "VT_" + std::to_string(vt);
    }
}

// The name of the type a VT_USERDEFINED refers to, qualified by its library when that is
// another one (stdole's Picture).
std::string RefName(ITypeInfo* owner, HREFTYPE h) {
    com::Ptr<ITypeInfo> ref;
    // A reference that cannot be resolved becomes visible text and so a difference in the listing,
    // rather than ending the run.
    if (FAILED(owner->GetRefTypeInfo(h, ref.put()))) return "<unresolved>";
    com::Bstr name;
    ref->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
    com::Ptr<ITypeLib> refLib, ownLib;
    // GetContainingTypeLib wants a place for the type's index; the value is not used, so both
    // calls share it.
    UINT index = 0;
    ref->GetContainingTypeLib(refLib.put(), &index);
    owner->GetContainingTypeLib(ownLib.put(), &index);
    std::string out = Utf8(name.view());
    if (refLib && ownLib) {
        TLIBATTR *ra = nullptr, *oa = nullptr;
        refLib->GetLibAttr(&ra);
        ownLib->GetLibAttr(&oa);
        // Comparing the GUIDs of the two libraries decides whether a prefix is needed: a type of
        // this library stays "Name", one from elsewhere becomes "Library.Name".
        if (!IsEqualGUID(ra->guid, oa->guid)) {
            com::Bstr libName;
            refLib->GetDocumentation(-1, libName.put(), nullptr, nullptr, nullptr);
            out = Utf8(libName.view()) + "." + out;
        }
        // Each attribute block goes back to the library that allocated it, once both GUIDs have
        // been read.
        refLib->ReleaseTLibAttr(ra);
        ownLib->ReleaseTLibAttr(oa);
    }
    return out;
}

// Unwraps pointers and arrays by recursion, so a pointer to a SAFEARRAY of VARIANT reads
// "SAFEARRAY(VARIANT)*". The owner is passed down unchanged because an hreftype has meaning only
// for the type info it came from.
std::string TypeName(ITypeInfo* owner, const TYPEDESC& t) {
    switch (t.vt) {
    case VT_PTR: return TypeName(owner, *t.lptdesc) + "*";
    case VT_SAFEARRAY: return "SAFEARRAY(" + TypeName(owner, *t.lptdesc) + ")";
    case VT_USERDEFINED: return RefName(owner, t.hreftype);
    default: return BaseTypeName(t.vt);
    }
}

std::string Number(double d) {
    char buf[40];
    // Seventeen significant digits tell any two doubles apart, so even the smallest change of a
    // default shows; 0.1 prints as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// A default value: its variant type and its value, independent of the locale.
std::string ValueText(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY: return "Empty";
    case VT_NULL: return "Null";
    case VT_I2: return "short " + std::to_string(v.iVal);
    case VT_I4: return "long " + std::to_string(v.lVal);
    case VT_UI1: return "byte " + std::to_string(v.bVal);
    // The float is widened to double first, so 0.1f prints as 0.10000000149011612.
    case VT_R4: return "float " + Number(v.fltVal);
    case VT_R8: return "double " + Number(v.dblVal);
    case VT_BOOL:  // True is stored as -1; any other value shows itself
        return v.boolVal == VARIANT_TRUE    ? "bool True"
               : v.boolVal == VARIANT_FALSE ? "bool False"
                                            : "bool " + std::to_string(v.boolVal);
    // The length comes from the BSTR itself, which keeps embedded null characters and turns a null
    // BSTR into an empty string.
    case VT_BSTR: return "string " + Quoted(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
    case VT_ERROR: return "error " + Hex(static_cast<unsigned>(v.scode));
    case VT_DATE: return "date " + Number(v.date);
    // Currency is an integer scaled by 10000 and is shown unscaled: 1.5 appears as 15000.
    case VT_CY: return "currency " + std::to_string(v.cyVal.int64);
    default: return "VT_" + std::to_string(v.vt);
    }
}

// " help=..." with the help context and file when there are any; empty without.
std::string Documentation(ITypeInfo* ti, MEMBERID id) {
    com::Bstr doc, file;
    DWORD context = 0;
    // With MEMBERID_NIL as the id this returns the help of the type itself, which is how ListType
    // uses it.
    ti->GetDocumentation(id, nullptr, doc.put(), &context, file.put());
    std::string out = doc.size() ? " help=" + Quoted(doc.view()) : std::string();
    if (context) out += " helpcontext=" + std::to_string(context);
    if (file.size()) out += " helpfile=" + Quoted(file.view());
    return out;
}

// Returns the member's name first and its parameters' names after it. The result can be shorter
// than count, and is empty when the member has no names, so callers check the size before
// indexing.
std::vector<std::wstring> Names(ITypeInfo* ti, MEMBERID id, UINT count) {
    std::vector<BSTR> raw(count, nullptr);
    UINT got = 0;
    ti->GetNames(id, raw.data(), count, &got);
    std::vector<std::wstring> out;
    // The caller owns the strings that GetNames returns, so each is handed to a Bstr while its
    // text is copied.
    for (UINT i = 0; i < got; ++i) out.push_back(com::Bstr::adopt(raw[i]).str());
    return out;
}

// One line per function: owner.name id kind (params) -> result, then its flags and help. A vtable
// slot (slot >= 0) shows its place in the vtable instead of the help of its DISPID.
std::string FuncLine(ITypeInfo* ti, const std::string& owner, const FUNCDESC& fd, int slot = -1) {
    std::vector<std::wstring> names = Names(ti, fd.memid, static_cast<UINT>(fd.cParams) + 1);
    std::string line = "  " + owner + "." + (names.empty() ? std::string("?") : Utf8(names[0])) +
                       " id=" + std::to_string(fd.memid) + " " + InvokeName(fd.invkind) + " (";
    for (SHORT p = 0; p < fd.cParams; ++p) {
        const ELEMDESC& e = fd.lprgelemdescParam[p];
        size_t k = static_cast<size_t>(p) + 1;
        if (p) line += ", ";
        line += ParamFlagNames(e.paramdesc.wParamFlags) + " " + (k < names.size() ? Utf8(names[k]) : std::string("<value>")) +
                ": " + TypeName(ti, e.tdesc);
        if ((e.paramdesc.wParamFlags & PARAMFLAG_FHASDEFAULT) && e.paramdesc.pparamdescex)
            line += " = " + ValueText(e.paramdesc.pparamdescex->varDefaultValue);
    }
    line += ")";
    if (fd.cParamsOpt == -1) line += " paramarray";
    else if (fd.cParamsOpt) line += " optcount=" + std::to_string(fd.cParamsOpt);
    line += " -> " + TypeName(ti, fd.elemdescFunc.tdesc);
    if (fd.elemdescFunc.paramdesc.wParamFlags) line += " resultflags=" + ParamFlagNames(fd.elemdescFunc.paramdesc.wParamFlags);
    if (fd.wFuncFlags) line += " flags=" + FuncFlagNames(fd.wFuncFlags);
    if (fd.funckind != FUNC_DISPATCH) line += " funckind=" + std::to_string(fd.funckind);
    if (fd.callconv != CC_STDCALL) line += " callconv=" + std::to_string(fd.callconv);
    if (fd.cScodes > 0) line += " scodes=" + std::to_string(fd.cScodes);
    if (slot >= 0) return line + " slot=" + std::to_string(slot);
    return line + Documentation(ti, fd.memid);
}

std::string VarLine(ITypeInfo* ti, const std::string& owner, const VARDESC& vd) {
    std::vector<std::wstring> names = Names(ti, vd.memid, 1);
    std::string line = "  " + owner + "." + (names.empty() ? std::string("?") : Utf8(names[0]));
    // The value pointer shares a union with an instance offset, so it may be read only after
    // varkind has proved to be VAR_CONST.
    if (vd.varkind != VAR_CONST || !vd.lpvarValue) line += " varkind=" + std::to_string(vd.varkind);
    else if (vd.lpvarValue->vt == VT_I4) line += " = " + std::to_string(vd.lpvarValue->lVal);
    else line += " = " + ValueText(*vd.lpvarValue);
    // A long constant is the normal case and gets neither type nor value prefix, as in "= 5"; any
    // other type is spelled out.
    if (vd.elemdescVar.tdesc.vt != VT_I4) line += " : " + TypeName(ti, vd.elemdescVar.tdesc);
    line += " id=" + Hex(static_cast<unsigned>(vd.memid));
    if (vd.wVarFlags) line += " varflags=" + Hex(vd.wVarFlags);
    return line + Documentation(ti, vd.memid);
}

// The vtable half of a dual interface: its flags and every slot after IDispatch's.
void ListVtable(ITypeInfo* disp, const std::string& n, std::vector<std::string>& out) {
    HREFTYPE h = 0;
    com::Ptr<ITypeInfo> ti;
    if (FAILED(disp->GetRefTypeOfImplType(static_cast<UINT>(-1), &h)) || FAILED(disp->GetRefTypeInfo(h, ti.put()))) {
        out.push_back("  " + n + " vtable <missing>");
        return;
    }
    TYPEATTR* a = nullptr;
    ASSERT_EQ(ti->GetTypeAttr(&a), S_OK);
    out.push_back("  " + n + " vtable " + KindName(a->typekind) + " flags=" + TypeFlagNames(a->wTypeFlags) +
                  " slots=" + std::to_string(a->cbSizeVft / sizeof(void*)));
    for (UINT i = 0; i < a->cFuncs; ++i) {
        FUNCDESC* fd = nullptr;
        ASSERT_EQ(ti->GetFuncDesc(i, &fd), S_OK);
        out.push_back(FuncLine(ti.get(), n, *fd, fd->oVft / static_cast<int>(sizeof(void*))));
        ti->ReleaseFuncDesc(fd);
    }
    ti->ReleaseTypeAttr(a);
}

void ListType(ITypeLib* tl, UINT index, std::vector<std::string>& out) {
    com::Ptr<ITypeInfo> ti;
    ASSERT_EQ(tl->GetTypeInfo(index, ti.put()), S_OK);
    TYPEATTR* a = nullptr;
    ASSERT_EQ(ti->GetTypeAttr(&a), S_OK);
    com::Bstr name;
    ti->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
    std::string n = Utf8(name.view());
    std::string head =
        std::string(KindName(a->typekind)) + " " + n + " " + Guid(a->guid) + " flags=" + TypeFlagNames(a->wTypeFlags);
    if (a->wMajorVerNum || a->wMinorVerNum)
        head += " version=" + std::to_string(a->wMajorVerNum) + "." + std::to_string(a->wMinorVerNum);
    if (a->lcid) head += " lcid=" + std::to_string(a->lcid);
    out.push_back(head + Documentation(ti.get(), MEMBERID_NIL));
    for (UINT i = 0; i < a->cImplTypes; ++i) {
        HREFTYPE h = 0;
        INT flags = 0;
        ti->GetRefTypeOfImplType(i, &h);
        ti->GetImplTypeFlags(i, &flags);
        out.push_back("  " + n + " implements " + RefName(ti.get(), h) + (flags ? " flags=" + ImplFlagNames(flags) : ""));
    }
    for (UINT i = 0; i < a->cFuncs; ++i) {
        FUNCDESC* fd = nullptr;
        ASSERT_EQ(ti->GetFuncDesc(i, &fd), S_OK);
        bool inherited = fd->memid >= 0x60000000 && fd->memid < 0x60020000;  // IUnknown's and IDispatch's own
        if (!inherited) out.push_back(FuncLine(ti.get(), n, *fd));
        ti->ReleaseFuncDesc(fd);
    }
    for (UINT i = 0; i < a->cVars; ++i) {
        VARDESC* vd = nullptr;
        ASSERT_EQ(ti->GetVarDesc(i, &vd), S_OK);
        out.push_back(VarLine(ti.get(), n, *vd));
        ti->ReleaseVarDesc(vd);
    }
    if (a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FDUAL)) ListVtable(ti.get(), n, out);
    ti->ReleaseTypeAttr(a);
}

// The listing of the whole type library, in its own order.
std::vector<std::string> Listing(ITypeLib* tl) {
    std::vector<std::string> out;
    TLIBATTR* la = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so the null check below does
    // the early exit.
    EXPECT_EQ(tl->GetLibAttr(&la), S_OK);
    if (!la) return out;
    com::Bstr name, doc, file;
    DWORD context = 0;
    tl->GetDocumentation(-1, name.put(), doc.put(), &context, file.put());
    std::string head = "library " + Utf8(name.view()) + " " + Guid(la->guid) + " version=" + std::to_string(la->wMajorVerNum) +
                       "." + std::to_string(la->wMinorVerNum) + " lcid=" + std::to_string(la->lcid) +
                       " flags=" + Hex(la->wLibFlags);
    if (doc.size()) head += " help=" + Quoted(doc.view());
    if (context) head += " helpcontext=" + std::to_string(context);
    if (file.size()) head += " helpfile=" + Quoted(file.view());
    out.push_back(head);
    tl->ReleaseTLibAttr(la);
    // Types are taken by index without sorting, so a changed order in the library counts as a
    // difference.
    for (UINT i = 0; i < tl->GetTypeInfoCount(); ++i) ListType(tl, i, out);
    return out;
}

const char kHeader[] =
    "# The interface of the type library, one line per type, member and constant, as tests/interface_test.cpp\n"
    "# reads it from the embedded type library. The test fails when the build describes anything else.\n"
    "# After a deliberate change, rewrite this file and review the diff:\n"
    "#   K10_WRITE_INTERFACE=1 ctest --test-dir build/x64 -R interface_test\n"
    "# Types: kind Name {GUID} flags=typeflags [help=\"...\"], then their implemented interfaces, members and constants.\n"
    "# Members: Interface.Name id=DISPID kind (paramflags Name: type [= default], ...) [paramarray] -> result\n"
    "#   [flags=funcflags] [help=\"...\"]; help strings are those of the DISPID (a property put shows its get's).\n"
    "# Dual interfaces: then their vtable half, one line per slot: each member as a vtable method returning HRESULT,\n"
    "#   its result as a last [out, retval] parameter, with its slot number instead of the help.\n"
    "# Constants: Enum.name = value id=memberid.\n";

std::vector<std::string> Lines(std::istream& in) {
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return so that a checkout with Windows line endings compares equal to
        // the "\n" lines built here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The file's lines: the header comment, then the listing.
std::vector<std::string> FileLines(ITypeLib* tl) {
    std::istringstream header(kHeader);
    // The header goes through the same splitter as the file, so both sides are cut into lines
    // alike.
    std::vector<std::string> out = Lines(header);
    for (auto& line : Listing(tl)) out.push_back(std::move(line));
    return out;
}

// The first differing region as a unified diff hunk (- the file, + the build), with context.
std::string FirstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    size_t head = 0;
    while (head < want.size() && head < got.size() && want[head] == got[head]) ++head;
    // Matching lines are trimmed from the end as well, but never past head, so that prefix and
    // suffix cannot overlap. For a, b, c in the file and a, x, b, c in the build, head is 1, tailW
    // is 1 and tailG is 2, which leaves just "+x".
    size_t tailW = want.size(), tailG = got.size();
    while (tailW > head && tailG > head && want[tailW - 1] == got[tailG - 1]) --tailW, --tailG;
    constexpr size_t kContext = 3, kShown = 12;
    size_t from = head > kContext ? head - kContext : 0;
    std::ostringstream s;
    s << "--- tests/interface.txt\n+++ built type library\n@@ -" << from + 1 << " +" << from + 1 << " @@\n";
    for (size_t i = from; i < head; ++i) s << " " << want[i] << "\n";
    for (size_t i = head; i < tailW && i < head + kShown; ++i) s << "-" << want[i] << "\n";
    // tailW never drops below head, so this difference cannot wrap.
    if (tailW - head > kShown) s << "-... " << (tailW - head - kShown) << " more\n";
    for (size_t i = head; i < tailG && i < head + kShown; ++i) s << "+" << got[i] << "\n";
    if (tailG - head > kShown) s << "+... " << (tailG - head - kShown) << " more\n";
    // The suffix is the same on both sides, so taking its context from got is enough.
    for (size_t i = tailG; i < got.size() && i < tailG + kContext; ++i) s << " " << got[i] << "\n";
    return s.str();
}

TEST(Interface, TypeLibraryMatchesTheCheckedInListing) {
    com::Ptr<ITypeLib> tl = OwnTypeLib();
    ASSERT_TRUE(tl);
    std::vector<std::string> got = FileLines(tl.get());
    const char* write = std::getenv("K10_WRITE_INTERFACE");
    // Only the exact value "1" rewrites the file, and that run returns without comparing anything.
    if (write && std::string(write) == "1") {
        // Binary mode keeps "\n" as one byte; text mode on Windows would write "\r\n".
        std::ofstream out(K10_INTERFACE_FILE, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(out) << "cannot write " << K10_INTERFACE_FILE;
        for (const auto& line : got) out << line << "\n";
        // Output is buffered, so a failed write may not show before the flush.
        ASSERT_TRUE(out.flush()) << "cannot write " << K10_INTERFACE_FILE;
        std::printf("wrote %zu lines to %s\n", got.size(), K10_INTERFACE_FILE);
        return;
    }
    std::ifstream in(K10_INTERFACE_FILE, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << K10_INTERFACE_FILE << " (K10_WRITE_INTERFACE=1 writes it)";
    std::vector<std::string> want = Lines(in);
    // Comparing inside EXPECT_TRUE avoids the dump of both whole vectors that EXPECT_EQ would
    // print. The streamed message, and with it FirstDifference, is evaluated only on failure.
    EXPECT_TRUE(want == got) << "The type library differs from the listing; after a deliberate change run "
                                "K10_WRITE_INTERFACE=1 ctest --test-dir build/x64 -R interface_test\n"
                             << FirstDifference(want, got);
}

}  // namespace
