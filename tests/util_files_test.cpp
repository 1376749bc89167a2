// Files, directories and INI entries, in a temporary directory tree.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/tempdir.h"
#include "support/areas/util.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// These tests drive the file, directory and INI members of the Global object through late-bound
// dispatch calls against a real directory tree. Each test gets its own fixture, which builds the
// tree before the test body and removes it afterwards, so a test may add files without affecting
// the next one. Plain yes-or-no members go through B. Calls that fill an array or are expected to
// fail use Try, whose Outcome holds either the value or the error number. File system order is not
// fixed, so the listing tests sort names or ask GetSubDir which directory comes first.
std::wstring TempRoot() { return TempName(L"util"); }

// CREATE_ALWAYS makes an empty file with the given attributes. The handle is closed at once, since
// an open one without sharing would block later access and the removal of the tree. A failed
// assertion leaves only this function, not the SetUp that called it.
void Touch(const std::wstring& path, DWORD attrs = FILE_ATTRIBUTE_NORMAL) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attrs, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

// root: a.txt b.txt c.dat hidden.txt (hidden) sys.txt (system); a\x.txt; b\y.txt b\deep\z.txt;
// .hid\ (hidden directory) with w.txt
struct Files : testing::Test {
    Ptr<IDispatch> g = Create(L"Global");
    std::wstring root = TempRoot();
    void SetUp() override {
        // Fails if the directory already exists, so a test body never runs on a tree it did not
        // build.
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
        for (auto n : {L"a.txt", L"b.txt", L"c.dat"}) Touch(root + L"\\" + n);
        Touch(root + L"\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
        Touch(root + L"\\sys.txt", FILE_ATTRIBUTE_SYSTEM);
        CreateDirectoryW((root + L"\\a").c_str(), nullptr);
        CreateDirectoryW((root + L"\\b").c_str(), nullptr);
        // CreateDirectoryW makes one level at a time, so b has to exist before b\deep.
        CreateDirectoryW((root + L"\\b\\deep").c_str(), nullptr);
        CreateDirectoryW((root + L"\\hid").c_str(), nullptr);
        // CreateDirectoryW takes no attributes, so the directory is hidden in a second step.
        SetFileAttributesW((root + L"\\hid").c_str(), FILE_ATTRIBUTE_HIDDEN);
        Touch(root + L"\\a\\x.txt");
        Touch(root + L"\\b\\y.txt");
        Touch(root + L"\\b\\deep\\z.txt");
        // This file matches *.txt but lies below a hidden directory. A recursive listing that
        // entered it would find six files instead of five.
        Touch(root + L"\\hid\\w.txt");
    }
    void TearDown() override { RemoveTree(root); }
    // The view carries the whole length of p, including characters after a zero, which the
    // zero-character test depends on. The result is read as a Boolean without a look at its type,
    // so use this only for members that return one.
    bool B(const wchar_t* fn, const std::wstring& p) {
        return Call(g.get(), fn, {Variant(std::wstring_view(p))}).raw().boolVal != VARIANT_FALSE;
    }
    Outcome GetFiles(const std::wstring& path, const std::wstring& pattern, Variant& files, bool recursive) {
        // Named variables keep the strings alive during the call, because raw() is passed on as a
        // plain VARIANT. The files argument goes by reference so the callee can replace its
        // contents.
        Variant p{std::wstring_view(path)}, s{std::wstring_view(pattern)};
        return Try(g.get(), L"GetFiles", DISPATCH_METHOD, {p.raw(), s.raw(), ByRef(files.ptr()).raw(), Variant(recursive).raw()});
    }
};

TEST_F(Files, ValidDirAndFile) {
    struct {
        std::wstring path;
        bool dir, file;
    } cases[] = {
        {root, true, false},
        {root + L"\\", true, false},
        {root + L"\\a.txt", false, true},
        {root + L"\\hidden.txt", false, true},
        {root + L"\\nope", false, false},
        {L"", false, false},
        {root + L"\\*.txt", false, false},
        {root + L"\\?.txt", false, false},
        {L"C:", true, false},
    };
    for (auto& c : cases) {
        // Both members are asked about every path, so a directory taken for a file shows up as
        // well. The wildcard paths would match a.txt in a directory search, yet must count as
        // neither.
        EXPECT_EQ(B(L"IsValidDir", c.path), c.dir);
        EXPECT_EQ(B(L"IsValidFile", c.path), c.file);
    }
}

TEST_F(Files, SubDirectoriesInListingOrder) {
    // Indexes start at 0 and follow the file system's order, so either order of a and b is
    // accepted. The second call adds a trailing backslash, which must not change the listing.
    std::wstring s0 = Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(root)), Variant(int16_t{0})}));
    std::wstring s1 = Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(root + L"\\")), Variant(int16_t{1})}));
    EXPECT_TRUE((s0 == L"a" && s1 == L"b") || (s0 == L"b" && s1 == L"a")) << "hidden directories and files are not counted";
    // With two visible directories, 2 is the first index past the end; if the hidden one counted,
    // it would be returned here. Out-of-range indexes give an empty string, not an error.
    for (int16_t i : {2, -1, 32767})
        EXPECT_EQ(Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(root)), Variant(i)})), L"");
    EXPECT_EQ(Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(root + L"\\nope")), Variant(int16_t{0})})), L"");
    // 40000 is above 32767, the largest 16-bit index, so the call fails in conversion rather than
    // giving an empty string.
    EXPECT_EQ(TryCall(g.get(), L"GetSubDir", {Variant(std::wstring_view(root)), Variant(int32_t{40000})}).hr, DISP_E_OVERFLOW);
}

TEST_F(Files, GetFilesListsOrdinaryFilesFromZero) {
    Variant files;
    Outcome o = GetFiles(root, L"*.txt", files, false);
    // Four files in the root match *.txt, but the hidden and the system one are left out.
    EXPECT_EQ(I4(o.value), 2);
    ArrayShape s = ShapeOf(files);
    EXPECT_EQ(s.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(s.lb, 0);
    EXPECT_EQ(s.ub, 1);
    auto names = StringsOf(files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{root + L"\\a.txt", root + L"\\b.txt"}));

    Variant all;
    // Two files from the root plus x.txt, y.txt and z.txt make five.
    EXPECT_EQ(I4(GetFiles(root + L"\\", L"*.txt", all, true).value), 5);
    auto r = StringsOf(all);
    ASSERT_EQ(r.size(), 5u);
    // The top directory's files first, then each subdirectory depth-first in GetSubDir order.
    std::wstring first = Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(root)), Variant(int16_t{0})}));
    // Skips the two root files, whose mutual order is open. The exact comparison below also shows
    // that the trailing backslash passed in is not doubled in the results.
    std::vector<std::wstring> tail(r.begin() + 2, r.end());
    std::vector<std::wstring> expected =
        first == L"a" ? std::vector<std::wstring>{root + L"\\a\\x.txt", root + L"\\b\\y.txt", root + L"\\b\\deep\\z.txt"}
                      : std::vector<std::wstring>{root + L"\\b\\y.txt", root + L"\\b\\deep\\z.txt", root + L"\\a\\x.txt"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(r[0].rfind(root + L"\\", 0), 0u);
}

TEST_F(Files, NothingFoundLeavesFilesAlone) {
    Variant files = MakeArray(VT_BSTR, 3, V({Variant(L"keep")}));
    // 0 means the directory was searched without a match, while -1 further down means it could not
    // be searched. In both cases the caller's array keeps its contents and its lower bound of 3.
    EXPECT_EQ(I4(GetFiles(root, L"*.xyz", files, true).value), 0);
    EXPECT_EQ(StringsOf(files), std::vector<std::wstring>{L"keep"});
    EXPECT_EQ(I4(GetFiles(root + L"\\nope", L"*", files, true).value), -1);
    EXPECT_EQ(ShapeOf(files).lb, 3);
    // Earlier contents beyond the new count are gone.
    Variant many = MakeArray(VT_VARIANT, 0, V({Variant(1), Variant(2), Variant(3), Variant(4)}));
    EXPECT_EQ(I4(GetFiles(root + L"\\a", L"*", many, false).value), 1);
    EXPECT_EQ(StringsOf(many), std::vector<std::wstring>{root + L"\\a\\x.txt"});
}

TEST_F(Files, FilesVariablesOfEveryKind) {
    // A typed string-array variable, passed by reference.
    SAFEARRAY* sa = nullptr;
    VARIANT typed;
    typed.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    typed.pparray = &sa;
    Outcome o = Try(g.get(), L"GetFiles", DISPATCH_METHOD,
        {Variant(std::wstring_view(root)).raw(), Variant(L"*.dat").raw(), typed, Variant(false).raw()});
    EXPECT_EQ(I4(o.value), 1);
    ASSERT_NE(sa, nullptr);
    Variant owned = Variant::array(sa, VT_BSTR);
    EXPECT_EQ(StringsOf(owned), std::vector<std::wstring>{root + L"\\c.dat"});

    // Text, a number, Null and an object cannot receive the list. Each raises error 13, type
    // mismatch, and the variable keeps its type.
    for (const Variant& bad : {Variant(L"x"), Variant(int32_t{1}), Variant::null(), Variant(g.get())}) {
        Variant f = bad;
        EXPECT_EQ(GetFiles(root, L"*", f, false).number, RuntimeErrorNumber(13));
        EXPECT_EQ(f.vt(), bad.vt());
    }
    SAFEARRAY* fixed = SafeArrayCreateVector(VT_BSTR, 0, 1);
    // The flag is set by hand to imitate an array declared with fixed bounds, which cannot be
    // replaced; error 10 reports that.
    fixed->fFeatures |= FADF_FIXEDSIZE;
    Variant fv = Variant::array(fixed, VT_BSTR);
    VARIANT ref;
    ref.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    // Points into fv itself, so a replaced array would show in the pointer comparison at the end.
    ref.pparray = &fv.raw().parray;
    o = Try(g.get(), L"GetFiles", DISPATCH_METHOD,
        {Variant(std::wstring_view(root)).raw(), Variant(L"*").raw(), ref, Variant(false).raw()});
    EXPECT_EQ(o.number, RuntimeErrorNumber(10));
    EXPECT_EQ(fv.raw().parray, fixed);
}

TEST_F(Files, MakeDirCreatesMissingLevels) {
    std::wstring deep = root + L"\\m1\\m2\\m3";
    EXPECT_TRUE(B(L"MakeDir", deep));
    EXPECT_TRUE(B(L"IsValidDir", deep));
    // A directory that already exists counts as success, with or without the trailing backslash.
    EXPECT_TRUE(B(L"MakeDir", deep + L"\\"));
    EXPECT_FALSE(B(L"MakeDir", L"\\\\server\\share\\x"));
    EXPECT_FALSE(B(L"MakeDir", L"\\k10_root_relative"));
    // A file standing where a directory should be.
    EXPECT_FALSE(B(L"MakeDir", root + L"\\a.txt\\sub"));
}

TEST_F(Files, NamesWithTheCharacterZeroReachNoOtherFile) {
    // The system functions would stop at the character 0 and see the directory before it.
    const std::wstring nul(1, L'\0');
    const std::wstring cut = root + nul + L"x";
    EXPECT_FALSE(B(L"IsValidDir", cut));
    EXPECT_FALSE(B(L"IsValidFile", root + L"\\a.txt" + nul));
    EXPECT_EQ(Str(Call(g.get(), L"GetSubDir", {Variant(std::wstring_view(cut)), Variant(int16_t{0})})), L"");
    Variant files;
    EXPECT_EQ(I4(GetFiles(cut, L"*", files, false).value), -1);
    // Cut at the zero, the pattern would be * and would list files. The result is -1, as for an
    // unusable directory, and not 0.
    EXPECT_EQ(I4(GetFiles(root, L"*" + nul + L".dat", files, false).value), -1) << "not the pattern cut at 0";
    EXPECT_FALSE(B(L"MakeDir", root + L"\\new" + nul + L"\\x"));
    // Shows that the refused call did not create the levels before the zero either.
    EXPECT_FALSE(B(L"IsValidDir", root + L"\\new"));
    const std::wstring ini = root + L"\\z.ini";
    // Only the section name holds a zero here; the file name is usable, so a write that was let
    // through would create the file.
    Variant file{std::wstring_view(ini)}, sec{std::wstring_view(L"S" + nul + L"T")}, key{L"K"}, val{L"v"};
    EXPECT_EQ(Try(g.get(), L"IniEntry", DISPATCH_PROPERTYPUT, {file.raw(), sec.raw(), key.raw(), val.raw()}).number,
        qelErrBadParam);
    EXPECT_FALSE(B(L"IsValidFile", ini)) << "nothing written";
    Variant nulFile{std::wstring_view(ini + nul)};
    EXPECT_EQ(Try(g.get(), L"IniEntry", DISPATCH_PROPERTYGET, {nulFile.raw(), key.raw(), key.raw()}).number, qelErrFileNotFound);
}

TEST_F(Files, IniEntries) {
    std::wstring ini = root + L"\\new.ini";
    auto get = [&](const std::wstring& f, const wchar_t* s, const wchar_t* k) {
        return Try(g.get(), L"IniEntry", DISPATCH_PROPERTYGET,
            {Variant(std::wstring_view(f)).raw(), Variant(s).raw(), Variant(k).raw()});
    };
    // Writing creates the missing file. The literal is split because a hex escape takes in every
    // hex digit that follows, so the e would otherwise become part of \x00df.
    Put(g.get(), L"IniEntry",
        Variant(L"Gr\x00fc\x00df"
                L"e"),
        {Variant(std::wstring_view(ini)), Variant(L"Sec"), Variant(L"Key")});
    EXPECT_TRUE(B(L"IsValidFile", ini));
    EXPECT_EQ(Str(get(ini, L"Sec", L"Key").value),
        L"Gr\x00fc\x00df"
        L"e");
    EXPECT_EQ(Str(get(ini, L"sec", L"KEY").value),
        L"Gr\x00fc\x00df"
        L"e")
        << "names without regard to case";

    Outcome missingKey = get(ini, L"Sec", L"Other");
    EXPECT_EQ(missingKey.number, qelErrEntryNotExistant);
    EXPECT_EQ(missingKey.source, L"Korvel10");
    EXPECT_EQ(get(root + L"\\none.ini", L"Sec", L"Key").number, qelErrFileNotFound);
    // A stored value equal to this marker reads back as a missing entry, although the write went
    // through.
    Put(g.get(), L"IniEntry", Variant(L"### Def ###"), {Variant(std::wstring_view(ini)), Variant(L"Sec"), Variant(L"Marker")});
    EXPECT_EQ(get(ini, L"Sec", L"Marker").number, qelErrEntryNotExistant);

    std::wstring longValue(300, L'v');
    Put(g.get(), L"IniEntry", Variant(std::wstring_view(longValue)),
        {Variant(std::wstring_view(ini)), Variant(L"Sec"), Variant(L"Long")});
    // Reading returns at most 255 characters: of the 300 written, the last 45 are dropped without
    // an error.
    EXPECT_EQ(Str(get(ini, L"Sec", L"Long").value), std::wstring(255, L'v'));

    // A write that cannot succeed raises nothing.
    Put(g.get(), L"IniEntry", Variant(L"v"),
        {Variant(std::wstring_view(root + L"\\nodir\\x.ini")), Variant(L"S"), Variant(L"K")});

    // The system's main profile.
    const std::wstring section = L"K10UtilTest" + std::to_wstring(GetCurrentProcessId());
    Put(g.get(), L"IniEntry", Variant(L"main"), {Variant(L""), Variant(std::wstring_view(section)), Variant(L"K")});
    EXPECT_EQ(Str(get(L"", section.c_str(), L"K").value), L"main");
    // A null key deletes the whole section, which cleans up the shared profile and sets up the
    // missing entry for the last check.
    WriteProfileStringW(section.c_str(), nullptr, nullptr);
    EXPECT_EQ(get(L"", section.c_str(), L"K").number, qelErrEntryNotExistant);
}

}  // namespace
