// Registration of the creatable classes (CLSID, ProgIDs) and of the embedded type library.
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>
#include <string>
#include "com/classinfo.h"
#include "com/entry.h"
#include "com/ptr.h"
#include "com/server.h"

namespace k10::com {

namespace {

std::wstring GuidText(const GUID& g) {
    wchar_t buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

class Key {
public:
    Key(HKEY parent, const std::wstring& path) {
        if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h_, nullptr) != ERROR_SUCCESS) h_ = nullptr;
    }
    ~Key() {
        if (h_) RegCloseKey(h_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    bool ok() const { return h_ != nullptr; }
    bool set(const wchar_t* name, const std::wstring& value) {
        return h_ && RegSetValueExW(h_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

private:
    HKEY h_ = nullptr;
};

bool WriteKey(const std::wstring& path, const std::wstring& value, const wchar_t* name = nullptr,
    const std::wstring* value2 = nullptr) {
    Key k(HKEY_CLASSES_ROOT, path);
    if (!k.set(nullptr, value)) return false;
    return !name || k.set(name, *value2);
}

bool RegisterClass(const ClassInfo& ci, const LibraryInfo& lib, const std::wstring& module) {
    const std::wstring clsid = GuidText(ci.clsid);
    const std::wstring base = std::wstring(lib.name) + L"." + ci.name;
    const std::wstring versioned = base + L"." + std::to_wstring(lib.major);
    const std::wstring apartment = L"Apartment";
    const std::wstring key = L"CLSID\\" + clsid;
    return WriteKey(key, ci.name) && WriteKey(key + L"\\InprocServer32", module, L"ThreadingModel", &apartment) &&
           WriteKey(key + L"\\ProgID", versioned) && WriteKey(key + L"\\VersionIndependentProgID", base) &&
           WriteKey(key + L"\\TypeLib", GuidText(lib.libid)) &&
           WriteKey(key + L"\\Version", std::to_wstring(lib.major) + L"." + std::to_wstring(lib.minor)) &&
           WriteKey(key + L"\\Programmable", L"") && WriteKey(base, ci.name) && WriteKey(base + L"\\CLSID", clsid) &&
           WriteKey(base + L"\\CurVer", versioned) && WriteKey(versioned, ci.name) && WriteKey(versioned + L"\\CLSID", clsid);
}

void UnregisterClass(const ClassInfo& ci, const LibraryInfo& lib) {
    const std::wstring base = std::wstring(lib.name) + L"." + ci.name;
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(ci.clsid)).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, base.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (base + L"." + std::to_wstring(lib.major)).c_str());
}

constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

}  // namespace

HRESULT RegisterServer() {
    const LibraryInfo& lib = TheLibrary();
    const std::wstring module = ThisModulePath();
    if (module.empty()) return SELFREG_E_CLASS;
    for (const ClassInfo* ci : lib.classes) {
        if (!(ci->flags & cCreatable)) continue;
        if (!RegisterClass(*ci, lib, module)) {
            UnregisterServer();
            return SELFREG_E_CLASS;
        }
    }
    Ptr<ITypeLib> tl;
    HRESULT hr = LoadTypeLibEx(module.c_str(), REGKIND_NONE, tl.put());
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(tl.get(), const_cast<LPOLESTR>(module.c_str()), nullptr);
    if (FAILED(hr)) {
        UnregisterServer();
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT UnregisterServer() {
    const LibraryInfo& lib = TheLibrary();
    for (const ClassInfo* ci : lib.classes)
        if (ci->flags & cCreatable) UnregisterClass(*ci, lib);
    // Only this architecture's registration: the other one may share the library's key.
    const std::wstring own = L"TypeLib\\" + GuidText(lib.libid) + L"\\" + std::to_wstring(lib.major) + L"." +
                             std::to_wstring(lib.minor) + L"\\0\\" + (kSysKind == SYS_WIN64 ? L"win64" : L"win32");
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, own.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return S_OK;
    RegCloseKey(k);
    HRESULT hr = UnRegisterTypeLib(lib.libid, lib.major, lib.minor, LOCALE_NEUTRAL, kSysKind);
    return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace k10::com
