// FileDialog with the platform's dialogs on the display: a second thread finds the open or save
// dialog by its title, reads it, types a file name, picks a filter, ticks the read-only box and
// presses OK or Cancel; the suite checks what the object reads afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <cderr.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "data/filedialog.h"
#include "forms/commondialog.h"
#include "frame/errors.h"
#include "support/dispatch.h"
#include "support/tempdir.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;
using namespace std::string_literals;

namespace {

constexpr const wchar_t* kSource = L"Korvel10.FileDialog";
constexpr int kFileNameCombo = 0x47c;  // cmb13: the file name box of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // edt1: the file name box of the older dialog
constexpr int kFilterCombo = 0x470;    // cmb1: the file types
constexpr int kReadOnlyBox = 0x410;    // chx1

// What the watcher does with the dialog.
struct Script {
    std::wstring title{};
    std::wstring type;     // typed into the file name box
    bool ok = true;        // OK, else Cancel
    int filter = -1;       // a file type picked first (0-based), -1 none
    int readOnlyBox = -1;  // 1 ticks the read-only box, 0 clears it, -1 leaves it
};

// What the watcher saw.
struct Seen {
    bool found = false;
    bool typed = false;
    bool readOnlyShown = false;
    bool readOnlyTicked = false;        // when the dialog came up
    std::vector<std::wstring> prompts;  // message boxes answered with Yes/OK
    bool closed = false;
    std::wstring layout;  // the dialog's controls, for a failure message
};

std::wstring ClassOf(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

std::wstring TextOf(HWND h) {
    wchar_t text[512] = {};
    GetWindowTextW(h, text, 512);
    return text;
}

BOOL CALLBACK AddChild(HWND h, LPARAM lp) {
    auto& out = *reinterpret_cast<std::wstring*>(lp);
    wchar_t id[16];
    swprintf(id, 16, L"%#x", GetDlgCtrlID(h));
    out += ClassOf(h) + L" " + id + (IsWindowVisible(h) ? L" visible" : L" hidden") + L" \"" + TextOf(h) + L"\"\n";
    return TRUE;
}

// The first window of a class at or below h.
HWND Descendant(HWND h, const wchar_t* cls) {
    if (!h || ClassOf(h) == cls) return h;
    for (HWND c = FindWindowExW(h, nullptr, nullptr, nullptr); c; c = FindWindowExW(h, c, nullptr, nullptr))
        if (HWND found = Descendant(c, cls)) return found;
    return nullptr;
}

// The edit box of the file name: inside the ComboBoxEx of the Explorer-style dialog, or edt1.
HWND FileNameBox(HWND dialog) {
    if (HWND edit = Descendant(GetDlgItem(dialog, kFileNameCombo), L"Edit")) return edit;
    return GetDlgItem(dialog, kFileNameEdit);
}

// A window of the dialog class owned by `owner`: a message box the dialog raised.
HWND PromptOf(HWND owner) {
    for (HWND h = FindWindowW(L"#32770", nullptr); h; h = FindWindowExW(nullptr, h, L"#32770", nullptr))
        if (GetWindow(h, GW_OWNER) == owner && IsWindowVisible(h)) return h;
    return nullptr;
}

void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Watch(const Script& s, Seen& seen) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(20);
    HWND dialog = nullptr;
    while (!(dialog = FindWindowW(L"#32770", s.title.c_str())) && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(10));
    seen.found = dialog != nullptr;
    if (!dialog) return;
    HWND box = nullptr;
    while (!(box = FileNameBox(dialog)) && steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(300));  // the shell view has filled
    EnumChildWindows(dialog, AddChild, reinterpret_cast<LPARAM>(&seen.layout));
    HWND readOnly = GetDlgItem(dialog, kReadOnlyBox);
    seen.readOnlyShown = readOnly && IsWindowVisible(readOnly);
    seen.readOnlyTicked = readOnly && SendMessageW(readOnly, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (s.filter >= 0) {
        HWND combo = GetDlgItem(dialog, kFilterCombo);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(s.filter), 0);
        for (WORD note : {CBN_SELCHANGE, CBN_SELENDOK})
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFilterCombo, note), reinterpret_cast<LPARAM>(combo));
    }
    if (s.readOnlyBox >= 0 && readOnly) SendMessageW(readOnly, BM_SETCHECK, s.readOnlyBox ? BST_CHECKED : BST_UNCHECKED, 0);
    if (box) {
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.type.c_str()));
        seen.typed = TextOf(box) == s.type;
    }
    Click(dialog, s.ok ? IDOK : IDCANCEL);
    bool cancelSent = false;
    while (IsWindow(dialog)) {
        if (HWND prompt = PromptOf(dialog)) {
            seen.prompts.push_back(TextOf(prompt));
            Click(prompt, GetDlgItem(prompt, IDYES) ? IDYES : IDOK);
            std::this_thread::sleep_for(milliseconds(100));
        }
        if (steady_clock::now() > until && !cancelSent) {  // never leave a dialog behind
            Click(dialog, IDCANCEL);
            cancelSent = true;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    seen.closed = !cancelSent;
}

bool B(const Variant& v) { return v.vt() == VT_BOOL && v.raw().boolVal != VARIANT_FALSE; }

std::vector<std::wstring> Items(IDispatch* coll) {
    std::vector<std::wstring> out;
    const int32_t n = I4(Call(coll, L"Count"));
    for (int32_t i = 1; i <= n; ++i) out.push_back(Str(Call(coll, L"Item", {Variant(i)})));
    return out;
}

class FileDialogWindow : public testing::Test {
protected:
    void SetUp() override {
        dir_ = TempName(L"fd");
        ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr));
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.log"}) {
            HANDLE h = CreateFileW((dir_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            CloseHandle(h);
        }
        fd_ = Create(L"FileDialog");
        Put(fd_.get(), L"InitDir", Variant(dir_));
    }
    void TearDown() override {
        fd_.reset();
        RemoveTree(dir_);
        EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr) << "no dialog is left";
    }
    // Shows the dialog with a title of its own while the watcher plays the script.
    Outcome Show(const wchar_t* member, Script s, Seen& seen) {
        s.title = L"Korvel10 file dialog test " + std::to_wstring(++shown_);
        Put(fd_.get(), L"DialogTitle", Variant(s.title));
        std::thread watcher([&] { Watch(s, seen); });
        Outcome o = TryCall(fd_.get(), member);
        watcher.join();
        EXPECT_TRUE(seen.found) << "the dialog by its title";
        EXPECT_TRUE(seen.closed) << "the dialog closed as told\n" << std::string(seen.layout.begin(), seen.layout.end());
        return o;
    }
    std::wstring Path(const wchar_t* name) const { return dir_ + L"\\" + name; }

    std::wstring dir_;
    Ptr<IDispatch> fd_;
    int shown_ = 0;
};

void ExpectCancelError(const Outcome& o) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, qelErrCdlCancel);
    EXPECT_EQ(o.source, kSource);
}

}  // namespace

TEST_F(FileDialogWindow, OpenReturnsTheTypedFileAndTheChosenFilter) {
    Seen seen;
    Outcome o = Show(L"ShowOpen", {.type = L"a.txt", .filter = 0}, seen);
    EXPECT_TRUE(seen.typed) << std::string(seen.layout.begin(), seen.layout.end());
    EXPECT_TRUE(o.ok()) << std::hex << o.number;
    EXPECT_FALSE(B(Call(fd_.get(), L"Cancel")));
    EXPECT_TRUE(_wcsicmp(Str(Call(fd_.get(), L"FileName")).c_str(), Path(L"a.txt").c_str()) == 0)
        << Str(Call(fd_.get(), L"FileName"));
    EXPECT_EQ(Str(Call(fd_.get(), L"FileTitle")), L"a.txt");
    EXPECT_EQ(I4(Call(fd_.get(), L"FilterIndex")), 1) << "the first file type was picked";
    EXPECT_TRUE(seen.readOnlyShown) << "the open dialog shows the read-only box";
    EXPECT_FALSE(B(Call(fd_.get(), L"ReadOnly")));
    EXPECT_TRUE(seen.prompts.empty());
}

TEST_F(FileDialogWindow, OpenReportsTheReadOnlyBox) {
    Seen seen;
    Outcome o = Show(L"ShowOpen", {.type = L"c.log", .filter = 0, .readOnlyBox = 1}, seen);
    EXPECT_TRUE(o.ok()) << std::hex << o.number;
    EXPECT_EQ(Str(Call(fd_.get(), L"FileTitle")), L"c.log");
    EXPECT_TRUE(B(Call(fd_.get(), L"ReadOnly")));
    // This platform's dialog does not report OFN_EXTENSIONDIFFERENT; the property suite checks
    // that the bit is read back.
    EXPECT_FALSE(seen.readOnlyTicked);
    // The next dialog starts with the box ticked; clearing it clears ReadOnly.
    Seen again;
    EXPECT_TRUE(Show(L"ShowOpen", {.type = L"a.txt", .readOnlyBox = 0}, again).ok());
    EXPECT_TRUE(again.readOnlyShown);
    EXPECT_TRUE(again.readOnlyTicked);
    EXPECT_FALSE(B(Call(fd_.get(), L"ReadOnly")));
}

TEST_F(FileDialogWindow, CancelRaisesOnlyWithCancelError) {
    Put(fd_.get(), L"FileName", Variant(L"kept.txt"));
    for (bool cancelError : {true, false}) {
        Put(fd_.get(), L"CancelError", Variant(cancelError));
        for (const wchar_t* member : {L"ShowOpen", L"ShowSave"}) {
            Seen seen;
            Outcome o = Show(member, {.type = L"a.txt", .ok = false}, seen);
            if (cancelError) ExpectCancelError(o);
            else EXPECT_TRUE(o.ok()) << std::hex << o.number;
            EXPECT_TRUE(B(Call(fd_.get(), L"Cancel"))) << member;
            EXPECT_EQ(Str(Call(fd_.get(), L"FileName")), L"kept.txt") << member;
        }
    }
    // The next dialog closed with a file clears Cancel.
    Seen seen;
    EXPECT_TRUE(Show(L"ShowOpen", {.type = L"b.txt"}, seen).ok());
    EXPECT_FALSE(B(Call(fd_.get(), L"Cancel")));
    EXPECT_EQ(Str(Call(fd_.get(), L"FileTitle")), L"b.txt");
}

TEST_F(FileDialogWindow, SaveHidesTheReadOnlyBoxAndRestoresBothSettings) {
    for (bool ok : {true, false}) {
        Put(fd_.get(), L"HideReadOnly", Variant(false));
        Put(fd_.get(), L"NoReadOnlyReturn", Variant(false));
        Put(fd_.get(), L"CancelError", Variant(false));
        Seen seen;
        Outcome o = Show(L"ShowSave", {.type = L"new.txt", .ok = ok}, seen);
        EXPECT_TRUE(o.ok()) << std::hex << o.number;
        EXPECT_FALSE(seen.readOnlyShown) << "the save dialog hides the read-only box";
        EXPECT_EQ(B(Call(fd_.get(), L"Cancel")), !ok);
        EXPECT_FALSE(B(Call(fd_.get(), L"HideReadOnly")));
        EXPECT_FALSE(B(Call(fd_.get(), L"NoReadOnlyReturn")));
        if (ok) {
            EXPECT_TRUE(_wcsicmp(Str(Call(fd_.get(), L"FileName")).c_str(), Path(L"new.txt").c_str()) == 0)
                << Str(Call(fd_.get(), L"FileName"));
            EXPECT_EQ(Str(Call(fd_.get(), L"FileTitle")), L"new.txt");
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Path(L"new.txt").c_str())) << "the dialog only names the file";
        }
    }
    // Set beforehand, both stay set.
    Put(fd_.get(), L"HideReadOnly", Variant(true));
    Put(fd_.get(), L"NoReadOnlyReturn", Variant(true));
    Seen seen;
    Show(L"ShowSave", {.type = L"other.txt"}, seen);
    EXPECT_TRUE(B(Call(fd_.get(), L"HideReadOnly")));
    EXPECT_TRUE(B(Call(fd_.get(), L"NoReadOnlyReturn")));
}

TEST_F(FileDialogWindow, SaveOverAnExistingFileAsksFirst) {
    Seen seen;
    Outcome o = Show(L"ShowSave", {.type = L"a.txt"}, seen);
    EXPECT_TRUE(o.ok()) << std::hex << o.number;
    EXPECT_EQ(seen.prompts.size(), 1u) << "OverwritePrompt";
    EXPECT_EQ(Str(Call(fd_.get(), L"FileTitle")), L"a.txt");
}

TEST_F(FileDialogWindow, AMultipleSelectionComesBackThroughFileNames) {
    Put(fd_.get(), L"Multiselect", Variant(true));
    Seen seen;
    Outcome o = Show(L"ShowOpen", {.type = L"\"a.txt\" \"b.txt\"", .filter = 0}, seen);
    EXPECT_TRUE(o.ok()) << std::hex << o.number;
    Variant names = Call(fd_.get(), L"FileNames");
    ASSERT_EQ(names.vt(), VT_DISPATCH);
    std::vector<std::wstring> items = Items(names.raw().pdispVal);
    ASSERT_EQ(items.size(), 3u) << Str(Call(fd_.get(), L"FileName")).size();
    EXPECT_EQ(_wcsicmp(items[0].c_str(), dir_.c_str()), 0) << items[0];
    EXPECT_EQ(items[1], L"a.txt");
    EXPECT_EQ(items[2], L"b.txt");
}

TEST_F(FileDialogWindow, ASelectionTooLongForTheBufferIsReportedAsACancel) {
    Put(fd_.get(), L"MaxFileSize", Variant(int32_t{8}));
    Put(fd_.get(), L"FileName", Variant(L"kept"));
    // The platform's own answer, watched on its way to the control.
    std::vector<forms::ShowResult> answers;
    com::As<data::FileDialog>(fd_.get())->control().setShowFunction([&](bool save, OPENFILENAMEW& ofn) {
        answers.push_back(forms::ShowPlatformDialog(save, ofn));
        return answers.back();
    });
    Seen seen;
    Outcome o = Show(L"ShowOpen", {.type = L"a.txt"}, seen);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].failure, DWORD(FNERR_BUFFERTOOSMALL)) << "a failure, not the user's cancel";
    ExpectCancelError(o);
    EXPECT_TRUE(B(Call(fd_.get(), L"Cancel")));
    EXPECT_EQ(Str(Call(fd_.get(), L"FileName")), L"kept");
}
