// DocHand's dialog forms on the display: a watcher thread finds the platform's open or save
// dialog, reads its settings, types a file name into it and presses OK or Cancel; the test
// checks what the handler made of it.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <chrono>
#include <thread>
#include "support/areas/dochand.h"
#include "frame/errors.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;
using namespace std::chrono;

namespace {

struct DialogSearch {
    DWORD pid;
    HWND found = nullptr;
};

BOOL CALLBACK IsOurDialog(HWND w, LPARAM p) {
    auto& s = *reinterpret_cast<DialogSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (pid == s.pid && IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

// The dialog window of this process, once one is visible.
HWND FindDialog(milliseconds patience) {
    const auto until = steady_clock::now() + patience;
    DialogSearch s{GetCurrentProcessId()};
    while (steady_clock::now() < until) {
        EnumWindows(IsOurDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return nullptr;
}

struct ClassSearch {
    const wchar_t* cls;
    HWND found = nullptr;
};

BOOL CALLBACK HasClass(HWND w, LPARAM p) {
    auto& s = *reinterpret_cast<ClassSearch*>(p);
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::wstring(name) == s.cls) {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of a window with a class name.
HWND Descendant(HWND parent, const wchar_t* cls) {
    ClassSearch s{cls};
    EnumChildWindows(parent, HasClass, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring TextOf(HWND w) {
    wchar_t text[512] = {};
    if (w) SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// The controls of the platform's explorer-style file dialogs.
constexpr int kFileNameBox = 0x47c, kReadOnlyBox = 0x410;

// What the watcher saw of the dialog and what it did.
struct Seen {
    bool found = false;
    std::wstring title, fileName;
    bool readOnlyVisible = false, readOnlyTicked = false;
    bool closed = false;
};

// Runs on a second thread: waits for the dialog, reads it, types name (unless empty) and presses
// OK, or presses Cancel; makes sure the dialog goes away in any case.
void Watch(Seen& seen, std::wstring name, bool ok) {
    HWND d = FindDialog(seconds(30));
    if (!d) return;
    seen.found = true;
    std::this_thread::sleep_for(milliseconds(200));  // filled
    seen.title = TextOf(d);
    HWND nameBox = GetDlgItem(d, kFileNameBox);
    HWND nameEdit = nameBox ? Descendant(nameBox, L"Edit") : nullptr;
    seen.fileName = TextOf(nameEdit);
    HWND ro = GetDlgItem(d, kReadOnlyBox);
    seen.readOnlyVisible = ro && IsWindowVisible(ro);
    seen.readOnlyTicked = ro && SendMessageW(ro, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (ok && !name.empty() && nameEdit) SendMessageW(nameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    for (int i = 0; i < 500 && IsWindow(d); ++i) std::this_thread::sleep_for(milliseconds(10));
    seen.closed = !IsWindow(d);
    if (!seen.closed) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
}

// Runs a member of the handler while a watcher answers its dialog.
Outcome WithDialog(Seen& seen, const std::wstring& name, bool ok, const std::function<Outcome()>& call) {
    std::thread watcher([&] { Watch(seen, name, ok); });
    Outcome o = call();
    watcher.join();
    return o;
}

class DocHandDialogs : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(folder.HeldFiles().empty()); }
    DocFolder folder;
};

}  // namespace

TEST_F(DocHandDialogs, OpenFileByCdlOpensTheChosenFileWithTheReadOnlyBoxAsTheUserLeftIt) {
    const std::wstring pick = folder / L"pick.txt";
    ASSERT_TRUE(WriteBytes(pick, Pattern(3000)));
    Ptr<IDispatch> doc = Create(L"DocHand");
    Seen seen;
    Outcome o = WithDialog(seen, L"pick.txt", true, [&] {
        return TryCall(doc.get(), L"OpenFileByCdl",
            {Variant(std::wstring_view(folder.dir())), Variant(L"start.txt"), Variant(true), Variant(true)});
    });
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.title, L"Open");
    EXPECT_EQ(seen.fileName, L"start.txt");
    EXPECT_TRUE(seen.readOnlyVisible);
    EXPECT_TRUE(seen.readOnlyTicked);
    ASSERT_TRUE(o.ok()) << std::string(o.description.begin(), o.description.end());
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), pick);
    EXPECT_EQ(Str(Call(doc.get(), L"FileTitle")), L"pick.txt");
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 3) << "open and read-only, as the box was ticked";
    EXPECT_EQ(BytesOf(ContentOf(doc.get()).get()), Pattern(3000));

    // Cancelled: qelErrCdlCancel, the document as it was; the dialog starts at the open file.
    Seen again;
    o = WithDialog(again, L"", false, [&] {
        return TryCall(doc.get(), L"OpenFileByCdl", {Variant::missing(), Variant::missing(), Variant(false)});
    });
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.fileName, L"pick.txt");
    EXPECT_FALSE(again.readOnlyVisible);
    EXPECT_EQ(o.number, qelErrCdlCancel);
    EXPECT_EQ(o.source, L"Korvel10.DocHand");
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 3);
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), pick);
    EXPECT_FALSE(OthersCanWrite(pick));
}

TEST_F(DocHandDialogs, SaveAsByCdlSavesUnderTheChosenNameWithTheDefaultExtension) {
    const std::wstring saved = folder / L"saved.dat";
    Ptr<IDispatch> doc = Create(L"DocHand");
    ASSERT_TRUE(TryCall(doc.get(), L"NewFile").ok());
    Put(ContentOf(doc.get()).get(), L"DataBytes", ByteArrayOf(Pattern(2500, 4)));
    // Under "all files" the dialog adds the default extension (under a typed filter, the filter's).
    Put(doc.get(), L"FilterIndex", Variant(1));
    Seen seen;
    Outcome o = WithDialog(seen, L"", true, [&] {
        return TryCall(doc.get(), L"SaveAsByCdl",
            {Variant(std::wstring_view(folder.dir())), Variant(L"saved"), Variant(L".dat")});
    });
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.title, L"Save As");
    EXPECT_EQ(seen.fileName, L"saved");
    EXPECT_FALSE(seen.readOnlyVisible) << "the save dialog hides the read-only box";
    ASSERT_TRUE(o.ok()) << std::string(o.description.begin(), o.description.end());
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), saved);
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(saved, disk));
    EXPECT_EQ(disk, Pattern(2500, 4));

    // Cancelled: nothing changes, no file appears.
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"unsaved"));
    Seen again;
    o = WithDialog(again, L"", false, [&] {
        return TryCall(doc.get(), L"SaveAsByCdl", {Variant::missing(), Variant(L"other")});
    });
    ASSERT_TRUE(again.found);
    EXPECT_EQ(o.number, qelErrCdlCancel);
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 18);
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), saved);
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"saved.dat"}));
    ASSERT_TRUE(ReadBytes(saved, disk));
    EXPECT_EQ(disk, Pattern(2500, 4));
    ASSERT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
}
