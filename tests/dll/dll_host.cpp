#include "dll/dll_host.h"
#include <cstdio>

namespace k10::dlltest {

std::wstring gDllPath;

std::wstring ModulePath(const std::wstring& given) {
    // The load lasts just long enough to ask for the module's full name; a path that won't load
    // comes back unchanged.
    HMODULE h = LoadLibraryW(given.c_str());
    if (!h) return given;
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(h, buf, MAX_PATH);
    FreeLibrary(h);
    return std::wstring(buf, n);
}

std::wstring GuidText(const GUID& g) {
    // A GUID in braces takes 38 characters plus the terminator, so 40 is enough.
    wchar_t buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

std::wstring Hex(HRESULT hr) {
    wchar_t buf[16];
    swprintf(buf, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return buf;
}

// Without a separator find_last_of gives npos, and the whole path is returned.
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

const wchar_t* ArchKey() { return sizeof(void*) == 8 ? L"win64" : L"win32"; }

LibraryFacts ReadLibrary(const std::wstring& dllPath) {
    LibraryFacts f;
    ITypeLib* tl = nullptr;
    if (FAILED(LoadTypeLibEx(dllPath.c_str(), REGKIND_NONE, &tl))) return f;
    TLIBATTR* la = nullptr;
    tl->GetLibAttr(&la);
    f.libid = la->guid;
    f.major = la->wMajorVerNum;
    f.minor = la->wMinorVerNum;
    tl->ReleaseTLibAttr(la);
    for (UINT i = 0, n = tl->GetTypeInfoCount(); i < n; ++i) {
        ITypeInfo* ti = nullptr;
        if (FAILED(tl->GetTypeInfo(i, &ti))) continue;
        TYPEATTR* a = nullptr;
        ti->GetTypeAttr(&a);
        BSTR name = nullptr;
        ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        if (a->typekind == TKIND_COCLASS && (a->wTypeFlags & TYPEFLAG_FCANCREATE)) f.creatable.push_back({name, a->guid});
        if (a->typekind == TKIND_DISPATCH) f.dispinterfaces.emplace_back(name, a->guid);
        if (a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FDUAL)) f.duals.push_back(a->guid);
        SysFreeString(name);
        ti->ReleaseTypeAttr(a);
        ti->Release();
    }
    tl->Release();
    return f;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

std::wstring Value(HKEY root, const std::wstring& path, const wchar_t* name) {
    wchar_t buf[2048] = {};
    DWORD size = sizeof(buf);
    if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS) return L"<none>";
    return buf;
}

namespace {

// Adds the keys below key that hold a value somewhere; true when key itself does.
bool Walk(HKEY key, const std::wstring& path, std::map<std::wstring, std::wstring>& out) {
    std::wstring values;
    wchar_t name[512];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        // The calls overwrite these lengths with the actual sizes, so they are reset to full
        // capacity on each pass.
        DWORD nameLen = 512, dataLen = sizeof(data), type = 0;
        if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, data, &dataLen) != ERROR_SUCCESS) break;
        // Data of any type is taken as raw UTF-16 units: a REG_DWORD of 65 becomes "4:", the
        // letter A and a null character.
        values += std::wstring(name, nameLen) + L"=" + std::to_wstring(type) + L":" +
                  std::wstring(reinterpret_cast<wchar_t*>(data), dataLen / sizeof(wchar_t)) + L";";
    }
    bool any = !values.empty();
    for (DWORD i = 0;; ++i) {
        DWORD nameLen = 512;
        if (RegEnumKeyExW(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        // The recursion stands left of ||, since the other order would skip later subkeys once any
        // is true.
        any = Walk(sub, path + L"\\" + name, out) || any;
        RegCloseKey(sub);
    }
    // A key with no values of its own but some further down is stored with empty text.
    if (any) out[path] = values;
    return any;
}

}  // namespace

std::map<std::wstring, std::wstring> Snapshot(HKEY root, const std::wstring& path) {
    std::map<std::wstring, std::wstring> out;
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
    Walk(k, path, out);
    RegCloseKey(k);
    return out;
}

MachineRegistrationAway::MachineRegistrationAway() {
    Dll dll;
    auto unreg = dll.fn<SimpleFn>("DllUnregisterServer");
    hr_ = unreg ? unreg() : E_NOINTERFACE;
}

MachineRegistrationAway::~MachineRegistrationAway() {
    Dll dll;
    auto reg = dll.fn<SimpleFn>("DllRegisterServer");
    // A destructor can't return the failure, so it goes to stderr.
    if (!reg || FAILED(reg())) std::fprintf(stderr, "could not register the DLL machine-wide again: run scripts/register\n");
}

int RunProcess(const std::wstring& commandLine, std::string& output) {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    // The child should inherit the write end alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets a modifiable copy.
    std::wstring cmd = commandLine;
    BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // ReadFile reports the end only when every write handle is closed, so keeping this one would
    // hang the loop below.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n) output.append(buf, n);
    CloseHandle(readEnd);
    // Waiting comes after draining the pipe; a child blocked on a full pipe would never exit.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

HRESULT CallByName(IDispatch* obj, const wchar_t* name, std::vector<VARIANT> args, VARIANT* result) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    if (HRESULT hr = obj->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id); FAILED(hr)) return hr;
    // IDispatch expects arguments last to first: {1, 2, 3} is passed as {3, 2, 1}. The VARIANTs
    // are copied bitwise, so the caller still has to clear its own.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, result, nullptr, nullptr);
}

}  // namespace k10::dlltest
