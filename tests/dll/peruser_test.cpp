// Per-user registration (DllInstall with "user", as regsvr32 /n /i:user calls it) with the
// machine-wide registration taken away for the suite: every class, ProgID and the type library
// below HKCU\Software\Classes only, used from there, and removed exactly.
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include "com/ptr.h"
#include "com/variant.h"
#include "dll/dll_host.h"
#include "support/suite_end.h"
#include "support/text.h"

using namespace k10::dlltest;
using k10::com::Ptr;
using k10::com::Variant;
using k10::test::Narrow;

namespace {

// Runs DllInstall against the real registry of the current user and checks what it writes and
// removes. The PerUser fixture looks up the export, reads the expected classes and interfaces
// through ReadLibrary and takes a snapshot of the user's classes; after each test it uninstalls
// and compares with that snapshot. The tests check the keys one by one, follow them by hand to
// live objects, run a script client in a process of its own, and let a second copy of the DLL take
// over a class. main must set gDllPath first, since nearly everything is compared with it.
const std::wstring kUser = L"Software\\Classes";

// U and M give the same relative path, so U(L"CLSID") and M(L"CLSID") are both
// Software\Classes\CLSID; the root key passed beside it decides which hive is read.
std::wstring U(const std::wstring& path) { return kUser + L"\\" + path; }
std::wstring M(const std::wstring& path) { return L"Software\\Classes\\" + path; }  // below HKLM

class PerUser : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(away.unregistered(), S_OK);
        ASSERT_TRUE(dll.h);
        install = dll.fn<InstallFn>("DllInstall");
        ASSERT_TRUE(install) << "DllInstall is exported";
        lib = ReadLibrary(gDllPath);
        ASSERT_FALSE(lib.creatable.empty());
        // Taken after the machine-wide registration is away and before anything is installed, so
        // it is the state every test has to return to.
        before = Snapshot(HKEY_CURRENT_USER, kUser);
    }
    void TearDown() override {
        // Also runs after tests that have uninstalled already, so a second removal must do no
        // harm. Whatever a test writes that uninstalling leaves alone, the test has to delete
        // itself, or the comparison fails.
        install(FALSE, L"user");
        EXPECT_EQ(Snapshot(HKEY_CURRENT_USER, kUser), before) << "the user's classes are as they were";
    }
    std::wstring versionKey() const {
        return L"TypeLib\\" + GuidText(lib.libid) + L"\\" + std::to_wstring(lib.major) + L"." + std::to_wstring(lib.minor);
    }

    // Declared before dll, so it is constructed first and destroyed last.
    MachineRegistrationAway away;
    Dll dll;
    InstallFn install = nullptr;
    LibraryFacts lib;
    std::map<std::wstring, std::wstring> before;
};

// What COM does for a ProgID, done by hand below HKCU\Software\Classes: ProgID -> CLSID ->
// InprocServer32 -> the DLL's class object -> a new object.
Ptr<IDispatch> CreateThroughUserKeys(const std::wstring& progId, HMODULE& module) {
    CLSID clsid{};
    if (FAILED(CLSIDFromString(Value(HKEY_CURRENT_USER, U(progId + L"\\CLSID")).c_str(), &clsid))) return {};
    // The handle goes back to the caller even when no object can be made. The caller frees it, and
    // only after releasing the object, whose code lives in that module.
    module = LoadLibraryW(Value(HKEY_CURRENT_USER, U(L"CLSID\\" + GuidText(clsid) + L"\\InprocServer32")).c_str());
    if (!module) return {};
    auto getClass = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
    Ptr<IClassFactory> f;
    Ptr<IDispatch> obj;
    if (getClass && SUCCEEDED(getClass(clsid, IID_IClassFactory, f.putVoid())))
        f->CreateInstance(nullptr, IID_IDispatch, obj.putVoid());
    return obj;
}

}  // namespace

TEST_F(PerUser, RegistersEveryClassAndTheTypeLibraryBelowTheUsersClassesOnly) {
    ASSERT_EQ(install(TRUE, L"user"), S_OK);
    const std::wstring libid = GuidText(lib.libid);
    for (const CoClass& c : lib.creatable) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring prog = L"Korvel10." + c.name, versioned = prog + L".1";
        const std::wstring key = L"CLSID\\" + GuidText(c.clsid);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\InprocServer32")), gDllPath);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\InprocServer32"), L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\ProgID")), versioned);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\VersionIndependentProgID")), prog);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\TypeLib")), libid);
        // The links are checked both ways: from the class to its two ProgIDs, from each ProgID
        // back to the class, and from the plain ProgID to the versioned one through CurVer.
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(prog + L"\\CLSID")), GuidText(c.clsid));
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(prog + L"\\CurVer")), versioned);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(versioned + L"\\CLSID")), GuidText(c.clsid));
        // nothing machine-wide
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, M(key)));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, M(prog)));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, M(versioned)));
    }
    // The 0 level stands for the neutral language, and ArchKey() names the platform key below it.
    const std::wstring entry = versionKey() + L"\\0\\" + ArchKey();
    EXPECT_EQ(Value(HKEY_CURRENT_USER, U(entry)), gDllPath);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, U(versionKey() + L"\\FLAGS")), L"0");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, U(versionKey() + L"\\HELPDIR")), Folder(gDllPath));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, M(entry)));
    for (const auto& [name, iid] : lib.dispinterfaces) {
        SCOPED_TRACE(Narrow(name));
        const std::wstring key = L"Interface\\" + GuidText(iid);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key)), name);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\TypeLib")), libid);
        EXPECT_EQ(Value(HKEY_CURRENT_USER, U(key + L"\\ProxyStubClsid32")), L"{00020420-0000-0000-C000-000000000046}");
    }
    // the registered type library is the DLL's own
    ITypeLib* tl = nullptr;
    // REGKIND_NONE loads the library without registering it; a load that wrote keys of its own
    // could upset the snapshot comparison below.
    ASSERT_EQ(LoadTypeLibEx(Value(HKEY_CURRENT_USER, U(entry)).c_str(), REGKIND_NONE, &tl), S_OK);
    tl->Release();

    ASSERT_EQ(install(FALSE, L"user"), S_OK);
    EXPECT_EQ(Snapshot(HKEY_CURRENT_USER, kUser), before) << "removes exactly what it added";
    EXPECT_EQ(install(FALSE, L"user"), S_OK) << "removing twice is harmless";
}

TEST_F(PerUser, TheUserKeysLeadToTheClassesAsCOMFollowsThem) {
    ASSERT_EQ(install(TRUE, L"user"), S_OK);
    HMODULE module = nullptr;
    {
        // g lives in an inner scope so that it is released before FreeLibrary(module); a Release
        // after the module had gone would call into unmapped code.
        Ptr<IDispatch> g = CreateThroughUserKeys(L"Korvel10.Global", module);
        ASSERT_TRUE(g);
        Variant r;
        Variant term(L"1+2");
        ASSERT_EQ(CallByName(g.get(), L"Compute", {term.raw()}, r.ptr()), S_OK);
        EXPECT_EQ(r.raw().dblVal, 3.0);
        for (const CoClass& c : lib.creatable) {
            HMODULE m = nullptr;
            EXPECT_TRUE(CreateThroughUserKeys(L"Korvel10." + c.name + L".1", m)) << Narrow(c.name);
            // The object made in the check above was a temporary and is released by now, so its
            // module can go.
            if (m) FreeLibrary(m);
        }
    }
    if (module) FreeLibrary(module);
}

TEST_F(PerUser, AScriptClientCreatesTheClassesAfterPerUserRegistrationAlone) {
    ASSERT_EQ(install(TRUE, L"user"), S_OK);
    wchar_t temp[MAX_PATH], sys[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    GetSystemDirectoryW(sys, MAX_PATH);  // the 32-bit one for a 32-bit program
    // The architecture in the name keeps a 32-bit and a 64-bit run from overwriting each other's
    // script.
    const std::wstring script = std::wstring(temp) + L"k10_peruser_" + ArchKey() + L".vbs";
    {
        // (this platform's cscript reports no script error and exits 0: the script says what failed)
        std::ofstream f(script.c_str());
        // With On Error Resume Next a failed CreateObject does not stop the script, so the If
        // after it can name the class and quit with 1. The block around f closes the file, so the
        // whole script is on disk before cscript opens it.
        f << "On Error Resume Next\r\n"
             "Sub Fail(what)\r\n"
             "  WScript.Echo what & \": error \" & Err.Number & \" \" & Err.Description\r\n"
             "  WScript.Quit 1\r\n"
             "End Sub\r\n";
        for (const CoClass& c : lib.creatable)
            f << "Set o = CreateObject(\"Korvel10." << Narrow(c.name) << "\")\r\n"
              << "If Err.Number <> 0 Then Fail \"CreateObject(Korvel10." << Narrow(c.name) << ")\"\r\n";
        // The closing line reports the number of classes: with two of them the script prints
        // "created 2", the text looked for below.
        f << "Set g = CreateObject(\"Korvel10.Global\")\r\n"
             "r = g.Compute(\"2*3\")\r\n"
             "If Err.Number <> 0 Or r <> 6 Then Fail \"Global.Compute\"\r\n"
             "WScript.Echo \"created "
          << lib.creatable.size() << "\"\r\n";
    }
    std::string out;
    int rc = RunProcess(L"\"" + std::wstring(sys) + L"\\cscript.exe\" //nologo \"" + script + L"\"", out);
    DeleteFileW(script.c_str());

    // Whether this platform's HKEY_CLASSES_ROOT shows the user's classes, as Windows does.
    const bool merged = KeyExists(HKEY_CLASSES_ROOT, L"Korvel10.Global");
    CLSID clsid{};
    HRESULT byProgId = CLSIDFromProgID(L"Korvel10.Global", &clsid);
    if (merged) {
        EXPECT_EQ(byProgId, S_OK);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find("created " + std::to_string(lib.creatable.size())), std::string::npos) << out;
        return;
    }
    // This platform's COM reads HKLM\Software\Classes only: what a client sees.
    std::printf(
        "NOTE: this platform's HKEY_CLASSES_ROOT does not include HKCU\\Software\\Classes, so COM does not see\n"
        "per-user registrations: CLSIDFromProgID(\"Korvel10.Global\") = %ls; the script client exits %d with\n  %s\n"
        "The keys themselves are checked above and lead to the classes (TheUserKeysLeadToTheClassesAsCOMFollowsThem).\n",
        Hex(byProgId).c_str(), rc, out.c_str());
    // Failure is asserted here, not just tolerated: a script that succeeded would have found the
    // classes through some other registration.
    EXPECT_NE(byProgId, S_OK);
    EXPECT_NE(rc, 0) << "a client cannot succeed where COM sees no class: " << out;
    EXPECT_NE(out.find("CreateObject(Korvel10."), std::string::npos) << out;
}

TEST_F(PerUser, RemovesOnlyWhatThisModuleRegistered) {
    ASSERT_EQ(install(TRUE, L"USER"), S_OK) << "the command line in any case";
    // another copy of the DLL takes over the first class for this user
    const CoClass& first = lib.creatable.front();
    // With a foreign path in InprocServer32 the class no longer counts as this module's.
    // Uninstalling must notice that and leave the class and its ProgID, yet remove the classes
    // that still name this DLL.
    const std::wstring server = U(L"CLSID\\" + GuidText(first.clsid) + L"\\InprocServer32");
    const std::wstring other = L"C:\\elsewhere\\Korvel10.dll";
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, server.c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: 25 characters and the terminator make 52
    // bytes.
    RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
        static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    ASSERT_EQ(install(FALSE, L"user"), S_OK);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, server), other) << "the other copy's registration stays";
    EXPECT_EQ(Value(HKEY_CURRENT_USER, U(L"Korvel10." + first.name + L"\\CLSID")), GuidText(first.clsid)) << "with its ProgID";
    // Starts at 1, because class 0 is the one the other copy took over.
    for (size_t i = 1; i < lib.creatable.size(); ++i)
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, U(L"CLSID\\" + GuidText(lib.creatable[i].clsid))))
            << Narrow(lib.creatable[i].name);
    // Uninstalling rightly left these keys, so the test deletes them before TearDown compares
    // snapshots. The empty suffix gives the plain ProgID, ".1" the versioned one.
    RegDeleteTreeW(HKEY_CURRENT_USER, U(L"CLSID\\" + GuidText(first.clsid)).c_str());
    for (const wchar_t* suffix : {L"", L".1"}) RegDeleteTreeW(HKEY_CURRENT_USER, U(L"Korvel10." + first.name + suffix).c_str());
}

// "users" begins with the accepted word, so a comparison of the prefix alone would let it through.
// A refused call must also leave the registry untouched, which the snapshot shows.
TEST_F(PerUser, OtherCommandLinesAreRefused) {
    EXPECT_EQ(install(TRUE, L"users"), E_INVALIDARG);
    EXPECT_EQ(install(FALSE, L"machine"), E_INVALIDARG);
    EXPECT_EQ(Snapshot(HKEY_CURRENT_USER, kUser), before);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: peruser_test PATH-OF-DLL\n");
        return 2;
    }
    // Registry values are compared with gDllPath as whole strings, so it needs the same form as
    // the path the DLL writes for itself.
    gDllPath = ModulePath(std::wstring(argv[1], argv[1] + strlen(argv[1])));
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
