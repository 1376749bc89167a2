#include "com/typelib_keys.h"
#include <vector>
#include "com/regkey.h"
#include "com/registration.h"

namespace k10::com {

namespace {

std::wstring VersionKey(const LibraryInfo& lib) { return L"TypeLib\\" + GuidText(lib.libid) + L"\\" + LibVersion(lib); }
std::wstring EntryKey(const LibraryInfo& lib, SYSKIND kind) {
    return VersionKey(lib) + L"\\0\\" + (kind == SYS_WIN64 ? L"win64" : L"win32");
}

std::wstring FolderOf(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

}  // namespace

bool WriteTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind) {
    const std::wstring version = VersionKey(lib);
    if (!WriteKey(root, version, lib.help ? lib.help : lib.name) || !WriteKey(root, version + L"\\FLAGS", L"0") ||
        !WriteKey(root, version + L"\\HELPDIR", FolderOf(module)) || !WriteKey(root, EntryKey(lib, kind), module))
        return false;
    return WriteInterfaceKeys(root, lib);
}

bool WriteInterfaceKeys(HKEY root, const LibraryInfo& lib) {
    const std::wstring libid = GuidText(lib.libid);
    for (const InterfaceKey& i : InterfaceKeys(lib)) {
        const std::wstring key = L"Interface\\" + GuidText(i.iid), ps = GuidText(i.proxyStub);
        if (!WriteKey(root, key, i.name) || !WriteKey(root, key + L"\\ProxyStubClsid", ps) ||
            !WriteKey(root, key + L"\\ProxyStubClsid32", ps) ||
            !WriteKey(root, key + L"\\TypeLib", libid, L"Version", LibVersion(lib)))
            return false;
    }
    return true;
}

void RemoveTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind) {
    const std::wstring entry = EntryKey(lib, kind), version = VersionKey(lib);
    if (auto path = ReadValue(root, entry); path && SameText(*path, module)) RemoveTree(root, entry);
    RemoveIfEmpty(root, version + L"\\0", version);
    if (KeyExists(root, version + L"\\0")) return;  // still registered by another build
    RemoveTree(root, version);
    RemoveIfEmpty(root, L"TypeLib\\" + GuidText(lib.libid), L"TypeLib");
    const std::wstring libid = GuidText(lib.libid);
    for (const InterfaceKey& i : InterfaceKeys(lib)) {
        const std::wstring key = L"Interface\\" + GuidText(i.iid);
        if (ReadValue(root, key + L"\\TypeLib") == libid) RemoveTree(root, key);
    }
}

}  // namespace k10::com
