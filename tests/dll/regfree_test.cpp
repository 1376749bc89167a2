// Registration-free use: with the DLL not registered, an activation context made from the side-
// by-side manifest the build writes beside it lets COM find the classes by ProgID and CLSID and
// the type library by its id. Each step reports the call and its HRESULT when it fails.
#include <windows.h>
#include <gtest/gtest.h>
#include <ocidl.h>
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

// An activation context from a manifest file, active for the scope.
class ActiveContext {
public:
    // A constructor has no return value, so failures are kept as error codes for the test to
    // assert on; both stay 0 on success. When creation fails, activation is not tried.
    explicit ActiveContext(const std::wstring& manifest) {
        folder_ = Folder(manifest);
        ACTCTXW ctx{};
        ctx.cbSize = sizeof(ctx);
        // Tells CreateActCtxW that lpAssemblyDirectory is filled in; without the flag the field is
        // ignored. The directory is where the files named by the manifest are looked for.
        ctx.dwFlags = ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID;
        ctx.lpSource = manifest.c_str();
        ctx.lpAssemblyDirectory = folder_.c_str();
        h_ = CreateActCtxW(&ctx);
        if (h_ == INVALID_HANDLE_VALUE) {
            createError_ = GetLastError();
            return;
        }
        if (!ActivateActCtx(h_, &cookie_)) activateError_ = GetLastError();
    }
    ~ActiveContext() {
        // A nonzero cookie means the activation succeeded, and it has to be undone before the
        // handle is released. Activation belongs to a thread, so the object must be destroyed on
        // the thread that made it.
        if (cookie_) DeactivateActCtx(0, cookie_);
        if (h_ != INVALID_HANDLE_VALUE) ReleaseActCtx(h_);
    }
    // A copy would hold the same cookie and handle, and the second destructor would undo them
    // again.
    ActiveContext(const ActiveContext&) = delete;
    ActiveContext& operator=(const ActiveContext&) = delete;
    DWORD createError() const { return createError_; }
    DWORD activateError() const { return activateError_; }

private:
    std::wstring folder_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
    DWORD createError_ = 0, activateError_ = 0;
};

// Where COM finds the type library (the registry or the active context), "" when nowhere.
std::wstring TypeLibPath(const LibraryFacts& lib) {
    BSTR path = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(lib.libid, lib.major, lib.minor, 0, &path))) return L"";
    // The BSTR's own length is used, so null characters at its end are copied too. They are
    // stripped below, as a string that kept them would not equal gDllPath.
    std::wstring out(path, SysStringLen(path));
    SysFreeString(path);
    while (!out.empty() && out.back() == L'\0') out.pop_back();
    return out;
}

// The CLSID an object says it has (IProvideClassInfo).
std::wstring ClassOf(IDispatch* obj) {
    auto pci = Ptr<IDispatch>(obj).query<IProvideClassInfo>();
    Ptr<ITypeInfo> ti;
    if (!pci || FAILED(pci->GetClassInfo(ti.put()))) return L"<no class info>";
    TYPEATTR* a = nullptr;
    ti->GetTypeAttr(&a);
    // The GUID is turned into text before ReleaseTypeAttr, because a points to memory that the
    // type info owns.
    std::wstring out = GuidText(a->guid);
    ti->ReleaseTypeAttr(a);
    return out;
}

// This platform answers CLSIDFromProgID in an activation context with an alias GUID that it
// maps to the class (Windows gives the class's CLSID): noted, and creation checked through it.
void NoteAlias(const std::wstring& progId, const CLSID& got, const CLSID& clsid) {
    if (!IsEqualCLSID(got, clsid))
        std::printf("NOTE: CLSIDFromProgID(\"%ls\") in the activation context gives %ls, an alias this platform maps to %ls\n",
            progId.c_str(), GuidText(got).c_str(), GuidText(clsid).c_str());
}

std::wstring ManifestPath() { return Folder(gDllPath) + L"\\Korvel10.manifest"; }

class RegFree : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(away.unregistered(), S_OK) << "DllUnregisterServer";
        lib = ReadLibrary(gDllPath);
        ASSERT_FALSE(lib.creatable.empty());
        for (const CoClass& c : lib.creatable)
            if (c.name == L"Global") global = c.clsid;
        // Checked here so that a missing manifest is reported as such and not as a failure of
        // CreateActCtxW in a later step.
        ASSERT_NE(GetFileAttributesW(ManifestPath().c_str()), INVALID_FILE_ATTRIBUTES)
            << "the build writes " << Narrow(ManifestPath());
    }
    MachineRegistrationAway away;
    LibraryFacts lib;
    CLSID global{};
};

}  // namespace

TEST_F(RegFree, WithoutTheContextTheClassesAreNotRegistered) {
    Ptr<IDispatch> g;
    HRESULT hr = CoCreateInstance(global, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, g.putVoid());
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG) << "CoCreateInstance(Global) = " << Narrow(Hex(hr));
    // the type library: not this build's (the other architecture's entry may remain)
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + GuidText(lib.libid) + L"\\" + std::to_wstring(lib.major) + L"." +
                                                  std::to_wstring(lib.minor) + L"\\0\\" + ArchKey()));
    // An empty path, when no library is found at all, passes as well; the one wrong answer is this
    // DLL.
    EXPECT_NE(TypeLibPath(lib), gDllPath);
}

TEST_F(RegFree, TheManifestsContextCreatesGlobalByProgIdAndByClsid) {
    ActiveContext ctx(ManifestPath());
    ASSERT_EQ(ctx.createError(), 0u) << "CreateActCtxW(" << Narrow(ManifestPath()) << ") failed, GetLastError "
                                     << ctx.createError();
    ASSERT_EQ(ctx.activateError(), 0u) << "ActivateActCtx failed, GetLastError " << ctx.activateError();

    for (const wchar_t* progId : {L"Korvel10.Global", L"Korvel10.Global.1"}) {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(progId, &clsid);
        ASSERT_EQ(hr, S_OK) << "CLSIDFromProgID(" << Narrow(progId) << ") = " << Narrow(Hex(hr));
        NoteAlias(progId, clsid, global);
        Ptr<IDispatch> g;
        // Creation uses the CLSID the lookup gave, alias or not. It is not compared with global
        // directly; ClassOf below settles which class was really made.
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, g.putVoid());
        ASSERT_EQ(hr, S_OK) << "CoCreateInstance(CLSID of " << Narrow(progId) << ") = " << Narrow(Hex(hr));
        EXPECT_EQ(ClassOf(g.get()), GuidText(global)) << "the object made through " << Narrow(progId) << " is a Global";
        Variant r, term(L"2^10");
        hr = CallByName(g.get(), L"Compute", {term.raw()}, r.ptr());
        ASSERT_EQ(hr, S_OK) << "Global.Compute = " << Narrow(Hex(hr));
        EXPECT_EQ(r.raw().dblVal, 1024.0);
    }
    // A second round from the class's own CLSID, which the loop has not tried if the lookups
    // returned aliases.
    Ptr<IDispatch> g;
    HRESULT hr = CoCreateInstance(global, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, g.putVoid());
    ASSERT_EQ(hr, S_OK) << "CoCreateInstance(" << Narrow(GuidText(global)) << ") = " << Narrow(Hex(hr));
    Variant r, a(L"ab"), b(L"c");
    ASSERT_EQ(CallByName(g.get(), L"FinalizeString", {a.raw(), b.raw()}, r.ptr()), S_OK);
    EXPECT_EQ(std::wstring(r.raw().bstrVal), L"abc");
    // the objects describe themselves from the DLL's embedded type library
    Ptr<ITypeInfo> ti;
    EXPECT_EQ(g->GetTypeInfo(0, 0, ti.put()), S_OK);
}

TEST_F(RegFree, EveryClassOfTheManifestIsCreatedAndTheTypeLibraryFound) {
    ActiveContext ctx(ManifestPath());
    ASSERT_EQ(ctx.createError(), 0u) << "CreateActCtxW failed, GetLastError " << ctx.createError();
    for (const CoClass& c : lib.creatable) {
        CLSID clsid{};
        const std::wstring progId = L"Korvel10." + c.name;
        HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
        // An EXPECT, so that one class that fails does not hide the results of those after it.
        EXPECT_EQ(hr, S_OK) << "CLSIDFromProgID(" << Narrow(progId) << ") = " << Narrow(Hex(hr));
        NoteAlias(progId, clsid, c.clsid);
        // Where the lookup gives the class's own CLSID, both entries are the same and creation is
        // simply repeated; where it gives an alias, both routes are covered.
        for (const CLSID& id : {clsid, c.clsid}) {
            Ptr<IDispatch> obj;
            hr = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, obj.putVoid());
            EXPECT_EQ(hr, S_OK) << "CoCreateInstance(" << Narrow(GuidText(id)) << ") for " << Narrow(progId) << " = "
                                << Narrow(Hex(hr));
            if (obj) {
                EXPECT_EQ(ClassOf(obj.get()), GuidText(c.clsid)) << Narrow(progId);
            }
        }
    }
    // The whole path is compared, because an entry left by the other architecture could also yield
    // a path, though not this one.
    EXPECT_EQ(TypeLibPath(lib), gDllPath) << "QueryPathOfRegTypeLib finds the manifest's typelib entry";
    ITypeLib* tl = nullptr;
    HRESULT hr = LoadRegTypeLib(lib.libid, lib.major, lib.minor, 0, &tl);
    EXPECT_EQ(hr, S_OK) << "LoadRegTypeLib = " << Narrow(Hex(hr));
    if (tl) tl->Release();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: regfree_test PATH-OF-DLL\n");
        return 2;
    }
    gDllPath = ModulePath(std::wstring(argv[1], argv[1] + strlen(argv[1])));
    OleInitialize(nullptr);
    int rc = RUN_ALL_TESTS();
    // Asks COM to unload servers no longer in use; it has to come while COM is still initialised,
    // so before OleUninitialize.
    CoFreeUnusedLibraries();
    OleUninitialize();
    return k10::test::SuiteEnd(rc);
}
