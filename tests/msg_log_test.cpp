// LogFile and LogText: lines appended to a file in a temporary directory.
#include <gtest/gtest.h>
#include <sstream>
#include "frame/errors.h"
#include "frame/library_object.h"
#include "support/dispatch.h"
#include "support/tempdir.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

std::wstring TempDir() {
    std::wstring dir = TempName(L"msg");
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty file, whose
// content is "".
std::string Contents(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Local time cut to whole seconds, as an automation date. A stamp without milliseconds written in
// the same second is then not earlier than the value taken before it.
double Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    st.wMilliseconds = 0;
    double d = 0;
    SystemTimeToVariantTime(&st, &d);
    return d;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        dir = TempDir();
        g = Create(L"Global");
    }
    // The test's object is released before the library is unloaded, and the directory goes last.
    void TearDown() override {
        g.reset();
        UnloadLibrary();
        RemoveTree(dir);
    }
    std::wstring dir;
    Ptr<IDispatch> g;
};

}  // namespace

TEST_F(LogTest, AppendsTimeStampedLinesAndEmptyLines) {
    std::wstring file = dir + L"\\app.log";
    EXPECT_EQ(Str(Call(g.get(), L"LogFile")), L"");
    Put(g.get(), L"LogFile", Variant(file));
    // The name set through Global is also read through the Qel object, so both reach one setting.
    EXPECT_EQ(Str(Call(Obj(Call(g.get(), L"Qel")).get(), L"LogFile")), file);
    double before = Now();
    Call(g.get(), L"LogText", {Variant(L"first")});
    // The line break inside the text goes to the file as it is, so this call makes two lines and
    // only the first has a stamp.
    Call(g.get(), L"LogText", {Variant(L"two\r\nlines")});
    Call(g.get(), L"LogText");
    Call(Obj(Call(g.get(), L"Qel")).get(), L"LogText");
    double after = Now();

    std::string content = Contents(file);
    std::istringstream in(content);
    std::vector<std::string> lines;
    // getline splits at the line feed and leaves the carriage return, hence the "\r" in the
    // expected lines. The four calls give five lines: first, two, lines and two empty ones.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 5u) << content;
    EXPECT_EQ(content.substr(content.size() - 4), "\r\n\r\n");
    for (int i : {0, 1}) {
        // The separator is a colon and a space. In 12:30:05: first, the colons inside the time are
        // followed by digits, so the search stops behind the seconds.
        size_t colon = lines[i].find(": ");
        ASSERT_NE(colon, std::string::npos);
        // The stamp is the date and time as the automation conversion writes it in this locale.
        std::wstring stamp(lines[i].begin(), lines[i].begin() + static_cast<ptrdiff_t>(colon));
        Variant v(std::wstring_view{stamp}), d;
        ASSERT_EQ(VariantChangeTypeEx(d.put(), v.ptr(), LOCALE_USER_DEFAULT, 0, VT_DATE), S_OK) << lines[i];
        EXPECT_GE(d.raw().date, before);
        EXPECT_LE(d.raw().date, after);
        // Parsing alone would accept other spellings of the date. Converting it back must give the
        // same characters, which pins the stamp to the locale's own form.
        Variant back;
        VariantChangeTypeEx(back.put(), d.ptr(), LOCALE_USER_DEFAULT, 0, VT_BSTR);
        EXPECT_EQ(Str(back), stamp);
    }
    EXPECT_EQ(lines[0].substr(lines[0].find(": ")), ": first\r");
    EXPECT_EQ(lines[1].substr(lines[1].find(": ")), ": two\r");
    EXPECT_EQ(lines[2], "lines\r");
    EXPECT_EQ(lines[3], "\r");
}

TEST_F(LogTest, WritesTheAnsiCodePageAndKeepsNoHandleOpen) {
    std::wstring file = dir + L"\\ansi.log";
    Put(g.get(), L"LogFile", Variant(file));
    Call(g.get(), L"LogText", {Variant(L"\x00e4\x00f6\x00fc\x20ac\x0416")});
    std::string content = Contents(file);
    // The bytes are those of code page 1252: the euro sign is 0x80, and the Cyrillic letter has no
    // byte there and becomes a question mark.
    EXPECT_EQ(content.substr(content.find(": ")), ": \xe4\xf6\xfc\x80?\r\n");
    // Closed after the call: the file can be deleted, and the next call creates it again.
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    Call(g.get(), L"LogText");
    EXPECT_EQ(Contents(file), "\r\n");
}

TEST_F(LogTest, OpenFailures) {
    struct Case {
        const char* name;
        std::wstring file;
        HRESULT number;
    };
    // A file another handle holds open without sharing it.
    const std::wstring held = dir + L"\\held.log";
    // Share mode 0 makes another open of this file fail for as long as the handle lives.
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const Case cases[] = {
        {"no file name", L"", qelErrBadCallContext},
        {"missing directory", dir + L"\\missing\\app.log", qelErrBadCallContext},
        {"a directory", dir, RuntimeErrorNumber(75)},
        {"a file held open without sharing", held, RuntimeErrorNumber(70)},
        {"a name the file system refuses", dir + L"\\a<b>.log", RuntimeErrorNumber(52)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(g.get(), L"LogFile", Variant(c.file));
        // The empty text must fail in the same way: the file is needed even when only a line end
        // would be written.
        for (const wchar_t* text : {L"x", L""}) {
            Outcome o = TryCall(g.get(), L"LogText", {Variant(text)});
            EXPECT_EQ(o.number, c.number);
            EXPECT_EQ(o.source, L"Korvel10.Library");
            // The description follows from the number: the library's own text for its own code,
            // and the runtime's text for the runtime numbers, which are turned back into plain
            // error numbers first.
            EXPECT_EQ(o.description,
                c.number == qelErrBadCallContext ? GetErrDescription(c.number) : RuntimeDescription(RuntimeErrorOf(c.number)));
        }
    }
    // The handle has to go before the file is read, or Contents could not open it and would give
    // "<missing>".
    CloseHandle(holder);
    EXPECT_EQ(Contents(held), "");
    EXPECT_EQ(GetFileAttributesW((dir + L"\\missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LogTest, EachLibraryStartsWithoutLogFile) {
    Put(g.get(), L"LogFile", Variant(dir + L"\\a.log"));
    // Unloading drops the setting while g is still held; the same object then answers with the
    // empty name.
    UnloadLibrary();
    EXPECT_EQ(Str(Call(g.get(), L"LogFile")), L"");
}
