// Registration of the creatable classes (CLSID, ProgIDs) and of the embedded type library,
// machine-wide (DllRegisterServer) or for the current user (DllInstall with "user").
#include "com/registration.h"
#include <oleauto.h>
#include <olectl.h>
#include <string>
#include "com/entry.h"
#include "com/ptr.h"
#include "com/regkey.h"
#include "com/server.h"
#include "com/typelib_keys.h"

namespace k10::com {

namespace {

// Follows the pointer size of this build: 8 bytes give SYS_WIN64, 4 give SYS_WIN32.
constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
constexpr const wchar_t* kUserClasses = L"Software\\Classes";

// The root the keys of a scope go below.
RegKey OpenRoot(Scope scope) {
    // Machine scope needs no opened key: RootOf answers with the predefined HKEY_CLASSES_ROOT,
    // which a RegKey must not own and close.
    if (scope == Scope::Machine) return RegKey();
    return RegKey::Create(HKEY_CURRENT_USER, kUserClasses);
}

// The handle is borrowed from user, which must outlive its use; it is null when the user key could
// not be opened.
HKEY RootOf(Scope scope, const RegKey& user) { return scope == Scope::Machine ? HKEY_CLASSES_ROOT : user.get(); }

// Whether the class's CLSID key exists in the 64-bit or the 32-bit view of root.
bool ClassKeyInAnyView(HKEY root, const std::wstring& key) {
    // A 32-bit and a 64-bit build keep the same CLSID in separate views, so one look in the
    // default view could miss the other build.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
        if (RegKey::Open(root, key, KEY_READ | view)) return true;
    return false;
}

// Machine-wide: the class's keys, as registration has always removed them. Per user: only
// what this module wrote; the ProgIDs go when no view of the registry has the class any more.
void UnregisterClassKeys(Scope scope, HKEY root, const ClassInfo& ci, const LibraryInfo& lib, const std::wstring& module) {
    const std::wstring clsid = GuidText(ci.clsid);
    const std::wstring key = L"CLSID\\" + clsid;
    const std::wstring progIds[] = {ProgId(lib, ci), VersionedProgId(lib, ci)};
    if (scope == Scope::Machine) {
        RemoveTree(root, key);
        for (const auto& p : progIds) RemoveTree(root, p);
        return;
    }
    // Another copy of the module may have registered itself since; its path then differs and the
    // key stays. Case is ignored, as in Windows paths.
    if (auto server = ReadValue(root, key + L"\\InprocServer32"); server && SameText(*server, module)) RemoveTree(root, key);
    // Must follow the removal above, or this module's own key would count as a remaining
    // registration and keep the ProgIDs alive.
    if (ClassKeyInAnyView(root, key)) return;
    // A ProgID that names another CLSID, or none, is left alone.
    for (const auto& p : progIds)
        if (ReadValue(root, p + L"\\CLSID") == clsid) RemoveTree(root, p);
}

HRESULT RegisterTypeLibrary(Scope scope, HKEY root, const LibraryInfo& lib, const std::wstring& module) {
    // RegisterTypeLib writes machine-wide, so the per-user keys are written directly.
    if (scope == Scope::User) return WriteTypeLibKeys(root, lib, module, kSysKind) ? S_OK : SELFREG_E_TYPELIB;
    Ptr<ITypeLib> tl;
    // REGKIND_NONE loads without registering, which leaves registration to the explicit call below
    // and its result.
    HRESULT hr = LoadTypeLibEx(module.c_str(), REGKIND_NONE, tl.put());
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(tl.get(), const_cast<LPOLESTR>(module.c_str()), nullptr);
    return hr;
}

HRESULT UnregisterTypeLibrary(Scope scope, HKEY root, const LibraryInfo& lib, const std::wstring& module) {
    if (scope == Scope::User) {
        RemoveTypeLibKeys(root, lib, module, kSysKind);
        return S_OK;
    }
    // Only this architecture's registration: the other one may share the library's key.
    const std::wstring own =
        L"TypeLib\\" + GuidText(lib.libid) + L"\\" + LibVersion(lib) + L"\\0\\" + (kSysKind == SYS_WIN64 ? L"win64" : L"win32");
    // With nothing registered this is a success, so unregistering twice does not fail. For version
    // 1.0 in a 64-bit build the key ends in "\1.0\0\win64"; the 0 is the neutral locale passed
    // below.
    if (!KeyExists(root, own)) return S_OK;
    HRESULT hr = UnRegisterTypeLib(lib.libid, lib.major, lib.minor, LOCALE_NEUTRAL, kSysKind);
    return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace

std::vector<RegistryRow> ClassRows(const LibraryInfo& lib, const ClassInfo& ci, const std::wstring& module) {
    const std::wstring clsid = GuidText(ci.clsid);
    const std::wstring base = ProgId(lib, ci);
    const std::wstring versioned = VersionedProgId(lib, ci);
    const std::wstring key = L"CLSID\\" + clsid;
    return {
        {key, L"", ci.name},
        {key + L"\\InprocServer32", L"", module},
        {key + L"\\InprocServer32", L"ThreadingModel", kThreadingModel},
        {key + L"\\ProgID", L"", versioned},
        {key + L"\\VersionIndependentProgID", L"", base},
        {key + L"\\TypeLib", L"", GuidText(lib.libid)},
        {key + L"\\Version", L"", LibVersion(lib)},
        {key + L"\\Programmable", L"", L""},
        {base, L"", ci.name},
        {base + L"\\CLSID", L"", clsid},
        {base + L"\\CurVer", L"", versioned},
        {versioned, L"", ci.name},
        {versioned + L"\\CLSID", L"", clsid},
    };
}

std::wstring ProgId(const LibraryInfo& lib, const ClassInfo& ci) { return std::wstring(lib.name) + L"." + ci.name; }
std::wstring VersionedProgId(const LibraryInfo& lib, const ClassInfo& ci) {
    // Only the major version counts: 1.0 and 1.3 share the suffix ".1".
    return ProgId(lib, ci) + L"." + std::to_wstring(lib.major);
}
std::wstring LibVersion(const LibraryInfo& lib) { return std::to_wstring(lib.major) + L"." + std::to_wstring(lib.minor); }
std::wstring InterfaceName(const ClassInfo& ci) { return std::wstring(L"_") + ci.name; }
std::wstring EventInterfaceName(const ClassInfo& ci) { return std::wstring(L"__") + ci.name; }

HRESULT Register(Scope scope) {
    const LibraryInfo& lib = TheLibrary();
    const std::wstring module = ThisModulePath();
    if (module.empty()) return SELFREG_E_CLASS;
    RegKey user = OpenRoot(scope);
    HKEY root = RootOf(scope, user);
    if (!root) return SELFREG_E_CLASS;
    for (const ClassInfo* ci : lib.classes) {
        if (!(ci->flags & cCreatable)) continue;
        if (!WriteRows(root, ClassRows(lib, *ci, module))) {
            Unregister(scope);
            return SELFREG_E_CLASS;
        }
    }
    if (FAILED(RegisterTypeLibrary(scope, root, lib, module))) {
        Unregister(scope);
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT Unregister(Scope scope) {
    const LibraryInfo& lib = TheLibrary();
    const std::wstring module = ThisModulePath();
    RegKey user;
    if (scope == Scope::User) {
        // Opens and does not create, so unregistering never makes the key it is meant to clean.
        user = RegKey::Open(HKEY_CURRENT_USER, kUserClasses, KEY_READ | KEY_WRITE | DELETE);
        if (!user) return S_OK;  // nothing was ever registered for this user
    }
    HKEY root = RootOf(scope, user);
    for (const ClassInfo* ci : lib.classes)
        if (ci->flags & cCreatable) UnregisterClassKeys(scope, root, *ci, lib, module);
    // Comes after the classes and before the containers, which can only go once their contents are
    // gone. Its result alone is returned; class keys that could not be removed are not reported.
    HRESULT hr = UnregisterTypeLibrary(scope, root, lib, module);
    // The user's containers that registration may have made go when nothing else is in them.
    if (scope == Scope::User)
        for (const wchar_t* container : {L"CLSID", L"Interface", L"TypeLib"}) RemoveIfEmpty(root, container, L"");
    return hr;
}

HRESULT RegisterServer() { return Register(Scope::Machine); }
HRESULT UnregisterServer() { return Unregister(Scope::Machine); }

// A null or empty cmdLine means machine-wide, "user" in any case means the current user, and other
// text is refused before anything is touched.
HRESULT Install(bool install, const wchar_t* cmdLine) {
    Scope scope = Scope::Machine;
    if (cmdLine && *cmdLine) {
        if (_wcsicmp(cmdLine, L"user") != 0) return E_INVALIDARG;
        scope = Scope::User;
    }
    return install ? Register(scope) : Unregister(scope);
}

}  // namespace k10::com
