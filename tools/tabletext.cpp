#include "tabletext.h"
#include <cstdio>
#include <memory>
#include "k10_version.h"

namespace k10::tools {

std::string Utf8(std::wstring_view s) {
    // WideCharToMultiByte treats a zero length as an error, so empty input returns before it.
    if (s.empty()) return {};
    // The first call only measures. The length is passed explicitly, so n excludes a terminator
    // and the view needs none.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Utf8(const wchar_t* s) { return s ? Utf8(std::wstring_view(s)) : std::string(); }

std::string GuidBare(const GUID& g) {
    char buf[40];
    // The text is always 36 characters, which with the terminator fits in 40.
    std::snprintf(buf, sizeof buf, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned long>(g.Data1),
        g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

std::string GuidText(const GUID& g) { return std::string(1, '{').append(GuidBare(g)).append("}"); }

std::string GuidInitializer(const GUID& g) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "0x%08lx, 0x%04x, 0x%04x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x",
        static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
        g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

namespace {

const char* ClientBase(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: return "";
    case VT_UI1: return "Byte";
    case VT_I2: return "Integer";
    case VT_I4: return "Long";
    case VT_R4: return "Single";
    case VT_R8: return "Double";
    case VT_CY: return "Currency";
    case VT_DATE: return "Date";
    case VT_BSTR: return "String";
    case VT_BOOL: return "Boolean";
    case VT_VARIANT: return "Variant";
    case VT_DISPATCH: return "Object";
    case VT_UNKNOWN: return "IUnknown";
    default: return "?";
    }
}

}  // namespace

const char* CBaseTypeName(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: return "void";
    case VT_UI1: return "unsigned char";
    case VT_I2: return "short";
    case VT_I4: return "long";
    case VT_R4: return "float";
    case VT_R8: return "double";
    case VT_CY: return "CURRENCY";
    case VT_DATE: return "DATE";
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "IDispatch*";
    case VT_UNKNOWN: return "IUnknown*";
    default: return "?";
    }
}

std::string ClientTypeName(const com::Type& t) {
    // The array flag is tested first and masked off to find the element type: VT_ARRAY | VT_UI1
    // gives "Byte()".
    if (t.vt & VT_ARRAY) return std::string(ClientBase(static_cast<VARTYPE>(t.vt & ~VT_ARRAY))) + "()";
    if (t.ref) {
        std::string ref = Utf8(t.ref);
        return ref == "#Picture" ? "Picture" : ref;
    }
    return ClientBase(t.vt);
}

std::string CTypeName(const com::Type& t) {
    if (t.vt & VT_ARRAY) return std::string("SAFEARRAY(") + CBaseTypeName(static_cast<VARTYPE>(t.vt & ~VT_ARRAY)) + ")";
    if (t.ref && t.vt == VT_I4) return Utf8(t.ref);
    if (t.ref)
        return Utf8(t.ref) == "#Picture" ? std::string("IPictureDisp*") : std::string(1, '_').append(Utf8(t.ref)).append("*");
    return CBaseTypeName(t.vt);
}

std::string DefaultText(const com::Default& d) {
    switch (d.kind) {
    case com::Default::Int:
    case com::Default::Short: return std::to_string(d.i);
    case com::Default::Real: {
        char buf[40];
        // Up to 15 significant digits without trailing zeros: 1.5 stays "1.5", while 2.0 becomes
        // "2".
        std::snprintf(buf, sizeof buf, "%.15g", d.d);
        return buf;
    }
    case com::Default::Str: {
        std::string out = "\"";
        // An embedded quote is doubled, so a"b comes out as "a""b".
        for (char ch : Utf8(d.s)) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return out + "\"";
    }
    case com::Default::Bool: return d.i ? "True" : "False";
    default: return {};
    }
}

std::vector<com::Param> CallerParams(const com::Member& m) {
    std::vector<com::Param> out = m.params;
    // The value is the last parameter, so (index, value) becomes (index). Only the copy is
    // shortened.
    if ((m.kind == com::Kind::Let || m.kind == com::Kind::Set) && !out.empty()) out.pop_back();
    return out;
}

// The full version of the VERSION file; the type library carries its first two numbers.
std::string VersionText(const com::LibraryInfo&) { return K10_VERSION_TEXT; }

bool WriteFileUtf8(const wchar_t* path, const std::string& text) {
    // Binary mode keeps the C runtime from expanding \n to \r\n.
    std::unique_ptr<FILE, int (*)(FILE*)> f(_wfopen(path, L"wb"), &std::fclose);
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    // release() prevents a second close by the deleter. fclose comes before ok so that it runs
    // even after a short write, and its result catches errors while flushing buffered data.
    return std::fclose(f.release()) == 0 && ok;
}

}  // namespace k10::tools
