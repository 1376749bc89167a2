#include "com/typelib_keys.h"
#include <vector>
#include "com/regkey.h"
#include "com/registration.h"

namespace k10::com {

namespace {

struct Dispinterface {
    GUID iid;
    std::wstring name;
};

std::vector<Dispinterface> Dispinterfaces(const LibraryInfo& lib) {
    std::vector<Dispinterface> out;
    for (const ClassInfo* ci : lib.classes) {
        out.push_back({ci->iid, InterfaceName(*ci)});
        if (ci->hasEvents()) out.push_back({ci->eventIid, EventInterfaceName(*ci)});
    }
    return out;
}

std::wstring VersionKey(const LibraryInfo& lib) { return L"TypeLib\\" + GuidText(lib.libid) + L"\\" + LibVersion(lib); }
std::wstring EntryKey(const LibraryInfo& lib, SYSKIND kind) {
    // The 0 is the neutral language, the same LCID the library is built with; win32 and win64
    // entries sit side by side below it.
    return VersionKey(lib) + L"\\0\\" + (kind == SYS_WIN64 ? L"win64" : L"win32");
}

std::wstring FolderOf(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

}  // namespace

std::vector<RegistryRow> TypeLibRows(const LibraryInfo& lib, const std::wstring& module, const std::wstring& flags,
    const std::wstring& helpDir, SYSKIND kind) {
    const std::wstring version = VersionKey(lib);
    std::vector<RegistryRow> rows = {
        {version, L"", lib.help ? lib.help : lib.name},
        {version + L"\\FLAGS", L"", flags},
        {version + L"\\HELPDIR", L"", helpDir},
        {EntryKey(lib, kind), L"", module},
    };
    const std::wstring libid = GuidText(lib.libid), ps = GuidText(kPSDispatch);
    for (const Dispinterface& d : Dispinterfaces(lib)) {
        const std::wstring key = L"Interface\\" + GuidText(d.iid);
        rows.push_back({key, L"", d.name});
        rows.push_back({key + L"\\ProxyStubClsid", L"", ps});
        rows.push_back({key + L"\\ProxyStubClsid32", L"", ps});
        rows.push_back({key + L"\\TypeLib", L"", libid});
        rows.push_back({key + L"\\TypeLib", L"Version", LibVersion(lib)});
    }
    return rows;
}

bool WriteTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind) {
    return WriteRows(root, TypeLibRows(lib, module, L"0", FolderOf(module), kind));
}

void RemoveTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind) {
    const std::wstring entry = EntryKey(lib, kind), version = VersionKey(lib);
    // The entry goes only if it names this module, so a copy registered later from another path
    // keeps its registration.
    if (auto path = ReadValue(root, entry); path && SameText(*path, module)) RemoveTree(root, entry);
    RemoveIfEmpty(root, version + L"\\0", version);
    if (KeyExists(root, version + L"\\0")) return;  // still registered by another build
    RemoveTree(root, version);
    RemoveIfEmpty(root, L"TypeLib\\" + GuidText(lib.libid), L"TypeLib");
    const std::wstring libid = GuidText(lib.libid);
    for (const Dispinterface& d : Dispinterfaces(lib)) {
        const std::wstring key = L"Interface\\" + GuidText(d.iid);
        // An absent value compares unequal, so an interface key without a TypeLib value, or one
        // now claimed by another library, is kept.
        if (ReadValue(root, key + L"\\TypeLib") == libid) RemoveTree(root, key);
    }
}

}  // namespace k10::com
