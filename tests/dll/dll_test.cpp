// The built DLL as clients load it: entry points, imports, class objects, unloading.
#include <windows.h>
#include <gtest/gtest.h>
#include <cwctype>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "support/suite_end.h"

namespace {

// Checks the DLL from outside, through its exported functions, the registry and COM itself. main
// stores the path given on the command line here, and each test then opens the module afresh
// through Dll, which lets go of it at the end of the scope. The lifetime test takes objects
// straight from the class object and watches what DllCanUnloadNow answers, while the registration
// test goes through ProgIDs and CoCreateInstance. CLSIDs are looked up in the registry, so the DLL
// must be registered before ClsidOf is called.
std::wstring gPath;

using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
using SimpleFn = HRESULT(__stdcall*)();

// Holds one LoadLibraryW reference for a scope. A failed load only shows as a null h, so the tests
// assert it before they use an export.
struct Dll {
    HMODULE h = LoadLibraryW(gPath.c_str());
    ~Dll() {
        if (h) FreeLibrary(h);
    }
    FARPROC get(const char* name) const { return GetProcAddress(h, name); }
    template <class Fn>
    Fn fn(const char* name) const {
        // The step through void (*)() keeps compilers that warn about casts between unlike
        // function types quiet; the address is unchanged. A missing export comes out as a null
        // pointer, which must not be called.
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(get(name)));
    }
};

// Reads the import table of the mapped image, not of the file: an HMODULE from LoadLibraryW is the
// module's base address, so adding base to an RVA from the headers gives a usable pointer. Names
// are lowercased to match the test's list, and the set drops duplicates.
std::set<std::string> ImportedDlls(HMODULE h) {
    auto base = reinterpret_cast<const BYTE*>(h);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::set<std::string> names;
    if (!dir.VirtualAddress) return names;
    // The descriptor array has no count; an entry of zeros ends it, so a zero Name stops the loop.
    for (auto d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        std::string n(reinterpret_cast<const char*>(base + d->Name));
        for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(n);
    }
    return names;
}

CLSID ClsidOf(const wchar_t* progId) {
    CLSID c{};
    CLSIDFromProgID(progId, &c);
    return c;
}

}  // namespace

TEST(Dll, ExportsTheFourEntryPoints) {
    Dll dll;
    ASSERT_NE(dll.h, nullptr);
    for (const char* name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(dll.get(name), nullptr) << name;
}

TEST(Dll, ImportsSystemDllsOnly) {
    Dll dll;
    ASSERT_NE(dll.h, nullptr);
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll", "advapi32.dll",
        "comdlg32.dll", "shlwapi.dll", "winmm.dll", "msvcrt.dll", "shell32.dll", "comctl32.dll"};
    for (const auto& n : ImportedDlls(dll.h)) {
        // rfind from position 0 can only match at the start, which makes this a prefix test for
        // the Windows API set names: api-ms-win-crt-heap-l1-1-0.dll passes, x-api-ms-win-a.dll
        // does not.
        bool ok = system.count(n) || n.rfind("api-ms-win-", 0) == 0;
        EXPECT_TRUE(ok) << "imports " << n;
    }
}

TEST(Dll, CreatesGlobalThroughItsClassObjectAndUnloadsAfterwards) {
    Dll dll;
    ASSERT_NE(dll.h, nullptr);
    auto getClass = dll.fn<GetClassObjectFn>("DllGetClassObject");
    auto canUnload = dll.fn<SimpleFn>("DllCanUnloadNow");
    EXPECT_EQ(canUnload(), S_OK);
    ASSERT_EQ(dll.fn<SimpleFn>("DllRegisterServer")(), S_OK);
    CLSID clsid = ClsidOf(L"Korvel10.Global");
    IClassFactory* f = nullptr;
    ASSERT_EQ(getClass(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    IDispatch* g = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&g)), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    g->Release();
    EXPECT_EQ(canUnload(), S_OK) << "a class object held without LockServer keeps nothing loaded";
    f->LockServer(TRUE);
    EXPECT_EQ(canUnload(), S_FALSE) << "the server is locked";
    f->Release();
    EXPECT_EQ(canUnload(), S_FALSE) << "the server is still locked";
    getClass(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f));
    f->LockServer(FALSE);
    f->Release();
    EXPECT_EQ(canUnload(), S_OK);
    IClassFactory* none = nullptr;
    EXPECT_EQ(getClass(CLSID_NULL, IID_IClassFactory, reinterpret_cast<void**>(&none)), CLASS_E_CLASSNOTAVAILABLE);
}

namespace {

// A property get by name through IDispatch; the result's object, or nullptr.
IDispatch* GetObjectProperty(IDispatch* obj, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    if (FAILED(obj->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id))) return nullptr;
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    if (FAILED(obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
        return nullptr;
    if (result.vt != VT_DISPATCH) {
        // A result of another type may own memory, a string for instance, so it is cleared before
        // nullptr is returned.
        VariantClear(&result);
        return nullptr;
    }
    // The VARIANT is not cleared here, because its reference passes to the caller, who must
    // Release it.
    return result.pdispVal;
}

}  // namespace

// Scripts on short-lived threads: each thread's library, held by its shared objects, ends with
// the thread's apartment, and the module can unload afterwards.
TEST(Dll, UnloadsAfterApartmentThreadsThatUsedTheSharedObjectsEnded) {
    Dll dll;
    ASSERT_NE(dll.h, nullptr);
    auto getClass = dll.fn<GetClassObjectFn>("DllGetClassObject");
    auto canUnload = dll.fn<SimpleFn>("DllCanUnloadNow");
    // This test does not register the DLL itself; the lookup relies on a registration already in
    // place, such as the one the lifetime test above leaves.
    const CLSID clsid = ClsidOf(L"Korvel10.Global");
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            IClassFactory* f = nullptr;
            IDispatch* g = nullptr;
            if (SUCCEEDED(getClass(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f)))) {
                f->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&g));
                f->Release();
            }
            // An EXPECT, since a fatal assertion would return from the lambda and skip
            // CoUninitialize.
            EXPECT_NE(g, nullptr);
            if (g) {
                for (const wchar_t* shared : {L"VarSets", L"Charts", L"DebugPrintOuts", L"Keyboard"}) {
                    IDispatch* p = GetObjectProperty(g, shared);
                    EXPECT_NE(p, nullptr) << shared;
                    if (p) p->Release();
                }
                g->Release();
            }
            CoUninitialize();
        });
    // Joined before the last check, because a thread still running could hold objects that keep
    // the module in use.
    for (auto& t : threads) t.join();
    EXPECT_EQ(canUnload(), S_OK);
}

namespace {

bool KeyExists(const std::wstring& path) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

std::wstring Value(const std::wstring& path, const wchar_t* name) {
    wchar_t buf[1024] = {};
    DWORD size = sizeof(buf);
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

std::wstring GuidText(const GUID& g) {
    // The text form has 38 characters with braces and dashes, 39 with the terminator.
    wchar_t buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

const wchar_t* const kCreatable[] = {L"Global", L"Collection"};

}  // namespace

TEST(Dll, RegistrationRoundTrip) {
    Dll dll;
    ASSERT_NE(dll.h, nullptr);
    auto reg = dll.fn<SimpleFn>("DllRegisterServer");
    auto unreg = dll.fn<SimpleFn>("DllUnregisterServer");
    ASSERT_EQ(reg(), S_OK);
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(dll.h, module, MAX_PATH);
    GUID libid{};
    for (const wchar_t* cls : kCreatable) {
        std::wstring prog = std::wstring(L"Korvel10.") + cls;
        CLSID clsid = ClsidOf(prog.c_str());
        ASSERT_FALSE(IsEqualCLSID(clsid, CLSID_NULL)) << cls;
        EXPECT_TRUE(IsEqualCLSID(ClsidOf((prog + L".1").c_str()), clsid));
        std::wstring key = L"CLSID\\" + GuidText(clsid);
        EXPECT_EQ(Value(key + L"\\InprocServer32", nullptr), module);
        EXPECT_EQ(Value(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(Value(key + L"\\ProgID", nullptr), prog + L".1");
        EXPECT_EQ(Value(key + L"\\VersionIndependentProgID", nullptr), prog);
        EXPECT_EQ(Value(prog + L"\\CurVer", nullptr), prog + L".1");
        CLSIDFromString(Value(key + L"\\TypeLib", nullptr).c_str(), &libid);
    }
    ITypeLib* tl = nullptr;
    ASSERT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &tl), S_OK);
    tl->Release();
    // the class is created through the registry as clients create it
    IDispatch* g = nullptr;
    ASSERT_EQ(
        CoCreateInstance(ClsidOf(L"Korvel10.Global"), nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&g)),
        S_OK);
    g->Release();

    // Collected before unregistering, because ClsidOf needs the ProgID keys that unreg is about to
    // delete.
    std::vector<CLSID> clsids;
    for (const wchar_t* cls : kCreatable) clsids.push_back(ClsidOf((std::wstring(L"Korvel10.") + cls).c_str()));
    ASSERT_EQ(unreg(), S_OK);
    for (const CLSID& c : clsids) EXPECT_FALSE(KeyExists(L"CLSID\\" + GuidText(c)));
    for (const wchar_t* cls : kCreatable) {
        std::wstring prog = std::wstring(L"Korvel10.") + cls;
        EXPECT_FALSE(KeyExists(prog)) << cls;
        EXPECT_FALSE(KeyExists(prog + L".1")) << cls;
    }
    // the other architecture's registration of the same library may remain
    EXPECT_FALSE(KeyExists(L"TypeLib\\" + GuidText(libid) + (sizeof(void*) == 8 ? L"\\1.0\\0\\win64" : L"\\1.0\\0\\win32")));
    EXPECT_EQ(unreg(), S_OK) << "unregistering twice is harmless";
    ASSERT_EQ(reg(), S_OK) << "left registered for the client scripts";
    CoFreeUnusedLibraries();
}

int main(int argc, char** argv) {
    // InitGoogleTest takes its own flags out of argv, so argv[1] is the DLL path even when a
    // --gtest_filter came before it.
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: dll_test PATH-OF-DLL\n");
        return 2;
    }
    gPath.assign(argv[1], argv[1] + strlen(argv[1]));
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
