// The installer component's text: registration's values written so that the package installs
// them as they are.
#include <gtest/gtest.h>
#include <string>
#include "com/installer_build.h"

using namespace k10::com;

namespace {

struct Case {
    const wchar_t* text;
    const wchar_t* key;    // as a key or a value's name
    const wchar_t* value;  // as a value
};

TEST(InstallerText, LiteralsStandForThemselves) {
    const Case cases[] = {
        {L"Korvel10.Global", L"Korvel10.Global", L"Korvel10.Global"},
        {L"{27F91049-5388-41A0-B45C-CD40A4ECFA41}", L"{27F91049-5388-41A0-B45C-CD40A4ECFA41}",
            L"{27F91049-5388-41A0-B45C-CD40A4ECFA41}"},
        {L"a [b] c", L"a [\\[]b[\\]] c", L"a [\\[]b[\\]] c"},
        {L"[ProgramFilesFolder]", L"[\\[]ProgramFilesFolder[\\]]", L"[\\[]ProgramFilesFolder[\\]]"},
        {L"#1", L"#1", L"##1"},
        {L"#x01", L"#x01", L"##x01"},
        {L"1#", L"1#", L"1#"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormattedLiteral(c.text), c.key) << c.text;
        EXPECT_EQ(ValueLiteral(c.text), c.value) << c.text;
    }
}

TEST(InstallerText, DollarsPassThePreprocessor) {
    EXPECT_EQ(Unexpanded(L"[$Korvel10_x64]"), L"[$$Korvel10_x64]");
    EXPECT_EQ(Unexpanded(L"$(var.Stage)$"), L"$$(var.Stage)$$");
    EXPECT_EQ(Unexpanded(L"no dollar"), L"no dollar");
}

TEST(InstallerText, TheComponentTakesTheInstalledFileForTheModule) {
    const std::string x = InstallerComponent();
    const std::string arch = sizeof(void*) == 8 ? "x64" : "x86";
    EXPECT_NE(x.find("<File Id=\"Korvel10_" + arch + "\" Name=\"Korvel10.dll\""), std::string::npos) << x.substr(0, 400);
    EXPECT_NE(x.find("InprocServer32\" Type=\"string\" Value=\"[#Korvel10_" + arch + "]\""), std::string::npos);
    EXPECT_NE(
        x.find("\\win" + std::string(arch == "x64" ? "64" : "32") + "\" Type=\"string\" Value=\"[#Korvel10_" + arch + "]\""),
        std::string::npos);
    EXPECT_EQ(x.find("Win64=\"yes\"") != std::string::npos, arch == "x64");
}

}  // namespace
