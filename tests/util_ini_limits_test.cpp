// INI entries at the length the platform's profile code stops taking: a let and then a get with a
// file name, section, key or value of 32,766, 32,767 and 40,000 characters, in an INI file and in
// the system's main profile. Every case runs in a child process of its own, so a crash inside the
// profile code fails that case instead of ending the suite.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/tempdir.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

enum class Arg { fileName, section, key, value };

const char* NameOf(Arg a) {
    switch (a) {
    case Arg::fileName: return "file name";
    case Arg::section: return "section";
    case Arg::key: return "key";
    case Arg::value: return "value";
    }
    return "?";
}

struct Case {
    Arg arg;
    size_t length;
    bool refused;  // the let raises qelErrBadParam and writes nothing, the get finds nothing
};

// The INI entry of one case, in file (empty: the main profile).
struct Entry {
    std::wstring file, section, key, value;
};

// The bytes of a file ("" when it cannot be read).
std::string BytesOf(const std::wstring& name) {
    std::string out;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

std::string Hex(HRESULT hr) {
    char text[16];
    snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(hr));
    return text;
}

// The let and then the get of one case, in the child; what was not as expected ("" when all was).
std::string LetThenGet(const Case& c, const Entry& e) {
    Ptr<IDispatch> g = Create(L"Global");
    const Variant file{std::wstring_view(e.file)}, section{std::wstring_view(e.section)}, key{std::wstring_view(e.key)},
        value{std::wstring_view(e.value)};
    const std::string before = e.file.empty() ? std::string() : BytesOf(e.file);
    const Outcome let = Try(g.get(), L"IniEntry", DISPATCH_PROPERTYPUT, {file.raw(), section.raw(), key.raw(), value.raw()});
    const Outcome get = Try(g.get(), L"IniEntry", DISPATCH_PROPERTYGET, {file.raw(), section.raw(), key.raw()});
    std::string failed;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failed += what + "; ";
    };
    if (c.arg == Arg::fileName) {
        // No file has such a name: the let cannot write, which it does not report, and the get
        // finds no file.
        expect(let.ok(), "let " + Hex(let.number));
        expect(get.number == qelErrFileNotFound, "get " + Hex(get.number));
    } else if (c.refused) {
        expect(let.number == qelErrBadParam, "let " + Hex(let.number));
        expect(get.number == qelErrEntryNotExistant, "get " + Hex(get.number));
        expect(e.file.empty() || BytesOf(e.file) == before, "the let wrote the file");
    } else {
        expect(let.ok(), "let " + Hex(let.number));
        expect(get.ok() && Str(get.value) == e.value.substr(0, 255), "get " + Hex(get.number));
    }
    if (e.file.empty()) WriteProfileStringW(e.section.c_str(), nullptr, nullptr);
    return failed;
}

// A crash ends the child at once, without a debugger.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// Runs the case and ends the process: status 0 and "ok" on standard error when every result
// was as expected, status 1 and what was not otherwise.
[[noreturn]] void RunAndExit(const Case& c, const Entry& e) {
    SetUnhandledExceptionFilter(EndAtOnce);
    const std::string failed = LetThenGet(c, e);
    fprintf(stderr, "%s\n", failed.empty() ? "ok" : failed.c_str());
    fflush(stderr);
    std::_Exit(failed.empty() ? 0 : 1);
}

TEST(IniLimits, TextsTheProfileCodeCannotTakeAreRefusedWithoutACrash) {
    const std::wstring root = TempName(L"ini");
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    const Case cases[] = {
        {Arg::fileName, 32766, false},
        {Arg::fileName, 32767, false},
        {Arg::fileName, 40000, false},
        {Arg::section, 32766, false},
        {Arg::section, 32767, true},
        {Arg::section, 40000, true},
        {Arg::key, 32766, false},
        {Arg::key, 32767, true},
        {Arg::key, 40000, true},
        {Arg::value, 32766, false},
        {Arg::value, 32767, true},
        {Arg::value, 40000, true},
    };
    int number = 0;
    for (bool mainProfile : {false, true}) {
        for (const Case& c : cases) {
            if (mainProfile && c.arg == Arg::fileName) continue;
            SCOPED_TRACE(
                std::string(mainProfile ? "main profile, " : "INI file, ") + NameOf(c.arg) + " of " + std::to_string(c.length));
            const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++number);
            Entry e{mainProfile ? L"" : root + L"\\limits" + tag + L".ini", L"K10Limits" + tag, L"Key", L"v"};
            std::wstring& longOne = c.arg == Arg::fileName  ? e.file
                                    : c.arg == Arg::section ? e.section
                                    : c.arg == Arg::key     ? e.key
                                                            : e.value;
            longOne.resize(c.length, L'x');
            // The file holds another entry: the get reads it, the let must leave it as it is.
            if (c.arg != Arg::fileName && !mainProfile) {
                ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"Key", L"o", e.file.c_str()));
            }
            EXPECT_EXIT(RunAndExit(c, e), testing::ExitedWithCode(0), "^ok");
        }
    }
    RemoveTree(root);
}

}  // namespace
