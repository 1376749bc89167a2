// One version number: the DLL's version resource, its type library and its manifest carry the
// version of the VERSION file (K10_VERSION_TEXT, given by the build).
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>
#include "dll/dll_host.h"
#include "support/suite_end.h"

using namespace k10::dlltest;

namespace {

// Compares the version stamped into the DLL and its manifest with the one the build passes in.
// Expected parses that text into three numbers, and the test turns them into each form it needs:
// packed 16-bit halves, a four-part text ending in .0, and major.minor alone.
struct Version {
    unsigned major = 0, minor = 0, patch = 0;
};

Version Expected() {
    Version v;
    // Parts that cannot be read stay 0: "1.2" gives 1.2.0, and unreadable text gives 0.0.0, which
    // the test rejects first.
    std::sscanf(K10_VERSION_TEXT, "%u.%u.%u", &v.major, &v.minor, &v.patch);
    return v;
}

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT len = 0;
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // text points into info and is not a separate allocation, so nothing is freed; the return
    // copies it.
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &len) || !text) return L"<none>";
    return text;
}

}  // namespace

TEST(Version, TheVersionResourceTypeLibraryAndManifestFollowTheVersionFile) {
    const Version want = Expected();
    ASSERT_GT(want.major + want.minor + want.patch, 0u) << K10_VERSION_TEXT;
    const std::wstring quad =
        std::to_wstring(want.major) + L"." + std::to_wstring(want.minor) + L"." + std::to_wstring(want.patch) + L".0";

    DWORD ignored = 0, size = GetFileVersionInfoSizeW(gDllPath.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(gDllPath.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    // MAKELONG takes the low word first, hence minor before major: 1.2.3 gives 0x00010002 here and
    // 0x00030000 for the lower half.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(want.minor, want.major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, want.patch));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(VersionString(info, L"FileVersion"), quad);
    EXPECT_EQ(VersionString(info, L"ProductVersion"), quad);

    LibraryFacts lib = ReadLibrary(gDllPath);
    EXPECT_EQ(lib.major, want.major);
    EXPECT_EQ(lib.minor, want.minor);

    std::ifstream m((Folder(gDllPath) + L"\\Korvel10.manifest").c_str());
    ASSERT_TRUE(m) << "the build writes the manifest beside the DLL";
    std::stringstream text;
    text << m.rdbuf();
    const std::string narrowQuad(quad.begin(), quad.end());
    // The name is part of the searched text, so a version belonging to another element cannot
    // match.
    EXPECT_NE(text.str().find("name=\"Korvel10\" version=\"" + narrowQuad + "\""), std::string::npos) << text.str();
    // The typelib entry carries two parts only: 1.2.3 is looked for as 1.2.
    const std::string tlb = std::to_string(want.major) + "." + std::to_string(want.minor);
    const std::wstring libid = GuidText(lib.libid);
    EXPECT_NE(text.str().find("<typelib tlbid=\"" + std::string(libid.begin(), libid.end()) + "\" version=\"" + tlb + "\""),
        std::string::npos);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: version_test PATH-OF-DLL\n");
        return 2;
    }
    gDllPath = ModulePath(std::wstring(argv[1], argv[1] + strlen(argv[1])));
    return k10::test::SuiteEnd(RUN_ALL_TESTS());
}
