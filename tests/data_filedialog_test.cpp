// FileDialog's property model without a window: the defaults, the flag bits, the 16-bit
// narrowing and its errors, FileNames at NUL, what the dialog is handed and what it hands back
// (through the control's replaceable show call), Cancel and CancelError, ShowSave's two flags,
// and the control element's life on the container form.
#include <gtest/gtest.h>
#include <cderr.h>
#include <climits>
#include <string>
#include <vector>
#include "data/filedialog.h"
#include "forms/commondialog.h"
#include "forms/container.h"
#include "frame/collection.h"
#include "frame/errors.h"
#include "support/dispatch.h"
#include "util/list_conversions.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;
using namespace std::string_literals;

namespace {

// The runtime error that MaxFileSize and HelpCommand raise for a value that does not fit into 16
// bits.
constexpr HRESULT kRt6 = RuntimeErrorNumber(6);
constexpr const wchar_t* kSource = L"Korvel10.FileDialog";
// Pairs of description and pattern, separated by bars. The property gives the text back in this
// form, while the dialog is handed the same list with NULs in place of the bars.
constexpr const wchar_t* kGermanFilter =
    L"Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt|Protokolldateien (*.log)|*.log|"
    L"Initialisierungsdateien (*.ini)|*.ini|DOS Batchdateien (*.bat)|*.bat";

// A null source skips that comparison. It is used for the runtime errors, for which the source is
// left open.
void ExpectError(const Outcome& o, HRESULT number, const wchar_t* source = kSource) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, number);
    if (source) {
        EXPECT_EQ(o.source, source);
    }
}

// Automation's true is -1, so the value is compared with VARIANT_FALSE instead of with 1. The type
// is checked first because boolVal means nothing in another kind of variant.
bool B(const Variant& v) {
    EXPECT_EQ(v.vt(), VT_BOOL);
    return v.raw().boolVal != VARIANT_FALSE;
}

// Reads the collection through IDispatch as a script would. Items count from 1, so the loop
// includes n.
std::vector<std::wstring> Items(IDispatch* coll) {
    std::vector<std::wstring> out;
    const int32_t n = I4(Call(coll, L"Count"));
    for (int32_t i = 1; i <= n; ++i) out.push_back(Str(Call(coll, L"Item", {Variant(i)})));
    return out;
}

struct Flag {
    const wchar_t* name;
    int32_t bit;
    bool initially;
};
// The four bits that are set initially add up to 0x202802. The Explorer bit 0x80000 has no
// property of its own and makes it the 0x282802 that the tests below expect.
const Flag kFlags[] = {
    {L"ReadOnly", 0x1, false},
    {L"OverwritePrompt", 0x2, true},
    {L"HideReadOnly", 0x4, false},
    {L"NoChangeDir", 0x8, false},
    {L"HelpButton", 0x10, false},
    {L"NoValidate", 0x100, false},
    {L"Multiselect", 0x200, false},
    {L"ExtensionDifferent", 0x400, false},
    {L"PathMustExist", 0x800, true},
    {L"FileMustExist", 0x1000, false},
    {L"CreatePrompt", 0x2000, true},
    {L"ShareAware", 0x4000, false},
    {L"NoReadOnlyReturn", 0x8000, false},
    {L"NoLongNames", 0x40000, false},
    {L"NoDereferenceLinks", 0x100000, false},
    {L"LongNames", 0x200000, true},
};

// A dialog object with a show call that records what it was handed and answers as told.
struct Fixture {
    // The order of these three members matters: members are initialised in the order of their
    // declaration, and the two references below lead into this object.
    Ptr<IDispatch> obj = Create(L"FileDialog");
    data::FileDialog& fd = *com::As<data::FileDialog>(obj.get());
    forms::CommonDialog& control = fd.control();

    // The strings are copied because the structure and its buffers are promised only for the
    // duration of the show call.
    struct Seen {
        bool save = false;
        DWORD flags = 0, filterIndex = 0, maxFile = 0;
        std::wstring filter, file, initDir, defExt, title;
        // Kept apart from the strings, since an empty text and a null pointer would otherwise be
        // recorded alike.
        bool initDirNull = false, defExtNull = false, titleNull = false;
    };
    std::vector<Seen> calls;
    forms::ShowResult answer{true, 0};
    // What a dialog closed with a file writes back: the file buffer's text (NULs kept), the
    // name's offset, the title, the filter index, the result bits.
    std::wstring outFile;
    WORD outOffset = 0;
    std::wstring outTitle;
    DWORD outFilterIndex = 0;
    DWORD outFlags = 0;

    // The show function captures this object's address, so a fixture must stay where it was built.
    Fixture() {
        control.setShowFunction([this](bool save, OPENFILENAMEW& ofn) {
            Seen s;
            s.save = save;
            s.flags = ofn.Flags;
            s.filterIndex = ofn.nFilterIndex;
            s.maxFile = ofn.nMaxFile;
            if (ofn.lpstrFilter) {
                // Steps from string to string until it meets the empty one that ends the list. For
                // "Text", NUL, "*.txt", NUL, NUL it stops at index 11, and assigning up to p + 1
                // keeps 12 characters, the second NUL included.
                const wchar_t* p = ofn.lpstrFilter;
                while (*p) p += wcslen(p) + 1;
                s.filter.assign(ofn.lpstrFilter, p + 1);  // up to and with the double NUL
            }
            s.file = ofn.lpstrFile;
            s.initDirNull = !ofn.lpstrInitialDir;
            if (ofn.lpstrInitialDir) s.initDir = ofn.lpstrInitialDir;
            s.defExtNull = !ofn.lpstrDefExt;
            if (ofn.lpstrDefExt) s.defExt = ofn.lpstrDefExt;
            s.titleNull = !ofn.lpstrTitle;
            if (ofn.lpstrTitle) s.title = ofn.lpstrTitle;
            calls.push_back(s);
            if (answer.ok) {
                EXPECT_LE(outFile.size(), ofn.nMaxFile);
                std::copy(outFile.begin(), outFile.end(), ofn.lpstrFile);
                // A text that fills the buffer completely gets no terminating NUL. The code under
                // test has to cope with that and must not read past nMaxFile.
                if (outFile.size() < ofn.nMaxFile) ofn.lpstrFile[outFile.size()] = L'\0';
                ofn.nFileOffset = outOffset;
                std::copy(outTitle.begin(), outTitle.end(), ofn.lpstrFileTitle);
                ofn.lpstrFileTitle[outTitle.size()] = L'\0';
                ofn.nFilterIndex = outFilterIndex;
                // Only the two result bits are replaced. The rest of the word goes back as it was
                // handed over.
                ofn.Flags = (ofn.Flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT)) | outFlags;
            }
            return answer;
        });
    }
    // Prepares a dialog closed with a file and also sets the answer to success. A test that wants
    // a failure must therefore assign answer after this call.
    void Returns(std::wstring file, std::wstring title, DWORD filterIndex, DWORD flags = 0, WORD offset = 0) {
        answer = {true, 0};
        outFile = std::move(file);
        outTitle = std::move(title);
        outFilterIndex = filterIndex;
        outFlags = flags;
        outOffset = offset;
    }
    IDispatch* get() const { return obj.get(); }
};

}  // namespace

TEST(FileDialog, ANewObjectHasTheClassDefaults) {
    Fixture f;
    EXPECT_FALSE(B(Call(f.get(), L"Cancel")));
    EXPECT_TRUE(B(Call(f.get(), L"CancelError")));
    EXPECT_EQ(I4(Call(f.get(), L"FilterIndex")), 2);
    EXPECT_EQ(I4(Call(f.get(), L"MaxFileSize")), 256);
    EXPECT_EQ(Str(Call(f.get(), L"Filter")), kGermanFilter);
    for (const wchar_t* s : {L"DefaultExt", L"DialogTitle", L"FileName", L"FileTitle", L"HelpFile", L"HelpKey", L"InitDir"})
        EXPECT_EQ(Str(Call(f.get(), s)), L"") << s;
    EXPECT_EQ(I4(Call(f.get(), L"HelpCommand")), 0);
    EXPECT_EQ(I4(Call(f.get(), L"HelpContext")), 0);
    for (const Flag& fl : kFlags) EXPECT_EQ(B(Call(f.get(), fl.name)), fl.initially) << fl.name;
    // The control: the flags word with the Explorer bit, and its own cancel error switch on.
    EXPECT_EQ(f.control.flags(), 0x282802);
    EXPECT_TRUE(f.control.cancelError());
    // An empty FileName gives a collection without items, not one with a single empty item.
    EXPECT_EQ(Items(Call(f.get(), L"FileNames").raw().pdispVal).size(), 0u);
}

TEST(FileDialog, EachBooleanLetTouchesOnlyItsBit) {
    Fixture f;
    for (const Flag& fl : kFlags) {
        if (fl.bit == OFN_EXTENSIONDIFFERENT) continue;  // get only
        // The three starting values show the bit being set in an empty word, cleared from a full
        // one and changed within the default one. Comparing the complete word each time proves
        // that its neighbours stay put.
        for (int32_t base : {0, -1, 0x282802}) {
            f.control.setFlags(base);
            Put(f.get(), fl.name, Variant(true));
            EXPECT_EQ(f.control.flags(), base | fl.bit) << fl.name;
            EXPECT_TRUE(B(Call(f.get(), fl.name))) << fl.name;
            Put(f.get(), fl.name, Variant(false));
            EXPECT_EQ(f.control.flags(), base & ~fl.bit) << fl.name;
            EXPECT_FALSE(B(Call(f.get(), fl.name))) << fl.name;
            Put(f.get(), fl.name, Variant(int32_t{7}));  // any non-zero value sets the bit
            EXPECT_EQ(f.control.flags(), base | fl.bit) << fl.name;
        }
    }
    // A get reads only its own bit.
    for (const Flag& fl : kFlags) {
        f.control.setFlags(fl.bit);
        for (const Flag& other : kFlags)
            EXPECT_EQ(B(Call(f.get(), other.name)), other.bit == fl.bit) << fl.name << " " << other.name;
    }
    f.control.setFlags(0x282802);
    Put(f.get(), L"Multiselect", Variant(true));
    EXPECT_TRUE(B(Call(f.get(), L"LongNames")));
    EXPECT_FALSE(TryPut(f.get(), L"ExtensionDifferent", Variant(true)).ok());
}

TEST(FileDialog, SixteenBitPropertiesNarrowWithTheirErrors) {
    struct Case {
        const wchar_t* name;
        int32_t value;
        HRESULT error;  // S_OK: accepted
    };
    // The cases sit on both sides of the 16-bit limits: 32767 and -32768 are accepted, 32768 and
    // -32769 are not. FilterIndex turns a value that is too large into its own property error,
    // while MaxFileSize and HelpCommand let the runtime error through. HelpContext takes the full
    // 32 bits.
    const Case cases[] = {
        {L"FilterIndex", 40000, qelErrBadPropValue},
        {L"FilterIndex", -40000, qelErrBadPropValue},
        {L"FilterIndex", -1, qelErrBadPropValue},  // the control refuses a negative index
        {L"FilterIndex", 32767, S_OK},
        {L"FilterIndex", 0, S_OK},
        {L"MaxFileSize", 40000, kRt6},
        {L"MaxFileSize", 32768, kRt6},
        {L"MaxFileSize", -32769, kRt6},
        {L"MaxFileSize", 32767, S_OK},
        {L"MaxFileSize", -32768, S_OK},
        {L"HelpCommand", 40000, kRt6},
        {L"HelpCommand", -32769, kRt6},
        {L"HelpCommand", 261, S_OK},
        {L"HelpCommand", -5, S_OK},
        {L"HelpContext", 100000, S_OK},
        {L"HelpContext", INT32_MIN, S_OK},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that the value read as before is the default and not
        // something an earlier case left.
        Fixture f;
        const int32_t before = I4(Call(f.get(), c.name));
        Outcome o = TryPut(f.get(), c.name, Variant(c.value));
        if (c.error == S_OK) {
            EXPECT_TRUE(o.ok()) << c.name << " " << c.value;
            EXPECT_EQ(I4(Call(f.get(), c.name)), c.value) << c.name;
        } else {
            ExpectError(o, c.error, c.error == kRt6 ? nullptr : kSource);
            EXPECT_EQ(I4(Call(f.get(), c.name)), before) << c.name << ": unchanged after " << c.value;
        }
    }
}

TEST(FileDialog, StringsPassThroughAndARefusedFilterIsABadPropertyValue) {
    Fixture f;
    // Blanks at both ends, a letter outside ASCII and bars: nothing may be trimmed, converted or
    // split on the way in or out.
    const std::wstring odd = L"  \x00e4|x|  ";
    for (const wchar_t* s :
        {L"DefaultExt", L"DialogTitle", L"FileName", L"FileTitle", L"Filter", L"HelpFile", L"HelpKey", L"InitDir"}) {
        Put(f.get(), s, Variant(odd));
        EXPECT_EQ(Str(Call(f.get(), s)), odd) << s;
    }
    Put(f.get(), L"Filter", Variant(L""));
    EXPECT_EQ(Str(Call(f.get(), L"Filter")), L"");
    Put(f.get(), L"Filter", Variant(L"A|*.a"));
    // NUL separates the entries in the list the dialog is handed, so one inside the text would
    // shift the pairs. The let is refused and the previous filter stays.
    ExpectError(TryPut(f.get(), L"Filter", Variant(L"A\0B|*.b"s)), qelErrBadPropValue);
    EXPECT_EQ(Str(Call(f.get(), L"Filter")), L"A|*.a");
}

TEST(FileDialog, FileNamesSplitsAndJoinsAtNul) {
    struct Case {
        std::wstring fileName;
        std::vector<std::wstring> items;
    };
    // A NUL always separates two items, even if one of them is empty: "a" with a NUL after it
    // gives "a" and an empty item. Only a completely empty name gives no item at all.
    const Case cases[] = {
        {L"C:\\Data\0a.txt\0b.txt"s, {L"C:\\Data", L"a.txt", L"b.txt"}}, {L"C:\\Data\\one file.txt", {L"C:\\Data\\one file.txt"}},
        {L"", {}}, {L"a\0"s, {L"a", L""}}, {L"\0b"s, {L"", L"b"}},
        {L"\"q\" r\0s"s, {L"\"q\" r", L"s"}},  // no quoting: quotes and spaces are plain text
    };
    Fixture f;
    for (const Case& c : cases) {
        Put(f.get(), L"FileName", Variant(c.fileName));
        Variant coll = Call(f.get(), L"FileNames");
        ASSERT_EQ(coll.vt(), VT_DISPATCH);
        EXPECT_EQ(Items(coll.raw().pdispVal), c.items);
        // Set back: joined with NUL again (an empty list and a list of one empty item read alike).
        Try(f.get(), L"FileNames", DISPATCH_PROPERTYPUTREF, {coll.raw()});
        EXPECT_EQ(Str(Call(f.get(), L"FileName")), c.fileName);
    }
    Ptr<Collection> xy = util::CollectionOf({L"x", L"y"});
    Variant v(xy->disp());
    ASSERT_TRUE(Try(f.get(), L"FileNames", DISPATCH_PROPERTYPUTREF, {v.raw()}).ok());
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"x\0y"s);
    // Filled by hand to get an object variant with a null pointer. It owns nothing and needs no
    // clearing. Setting it empties the file name and is not an error.
    VARIANT nothing;
    nothing.vt = VT_DISPATCH;
    nothing.pdispVal = nullptr;
    ASSERT_TRUE(Try(f.get(), L"FileNames", DISPATCH_PROPERTYPUTREF, {nothing}).ok());
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"");
}

TEST(FileDialog, TheDialogIsHandedTheSettings) {
    Fixture f;
    // A cancelled dialog with CancelError off returns normally and changes none of the settings,
    // so what the second dialog is handed is exactly what this test sets in between.
    f.answer = {false, 0};
    Put(f.get(), L"CancelError", Variant(false));
    Call(f.get(), L"ShowOpen");
    ASSERT_EQ(f.calls.size(), 1u);
    const auto& d = f.calls[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.flags, 0x282802u);
    EXPECT_EQ(d.filterIndex, 2u);
    EXPECT_EQ(d.maxFile, 256u);
    // Each bar has become a NUL, and another NUL ends the list. The literal needs its s suffix,
    // because a plain one would be cut at the first NUL.
    EXPECT_EQ(d.filter,
        L"Alle Dateien (*.*)\0*.*\0Textdateien (*.txt)\0*.txt\0Protokolldateien (*.log)\0*.log\0"
        L"Initialisierungsdateien (*.ini)\0*.ini\0DOS Batchdateien (*.bat)\0*.bat\0\0"s);
    EXPECT_EQ(d.file, L"");
    // An empty property is passed as a null pointer and not as an empty string.
    EXPECT_TRUE(d.initDirNull);
    EXPECT_TRUE(d.defExtNull);
    EXPECT_TRUE(d.titleNull);

    Put(f.get(), L"InitDir", Variant(L"C:\\Docs"));
    Put(f.get(), L"DefaultExt", Variant(L".txt"));
    Put(f.get(), L"DialogTitle", Variant(L"Pick one"));
    Put(f.get(), L"FileName", Variant(L"C:\\Docs\\start.txt"));
    Put(f.get(), L"Filter", Variant(L"Text|*.txt"));
    Put(f.get(), L"FilterIndex", Variant(int32_t{1}));
    Put(f.get(), L"MaxFileSize", Variant(int32_t{100}));
    Put(f.get(), L"Multiselect", Variant(true));
    // These bits have no property, so they are set on the control directly. The expected flags
    // below do not contain them.
    f.control.setFlags(f.control.flags() | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);
    Call(f.get(), L"ShowSave");
    ASSERT_EQ(f.calls.size(), 2u);
    const auto& e = f.calls[1];
    EXPECT_TRUE(e.save);
    EXPECT_EQ(e.initDir, L"C:\\Docs");
    EXPECT_EQ(e.defExt, L"txt") << "without the leading dot";
    EXPECT_EQ(e.title, L"Pick one");
    EXPECT_EQ(e.file, L"C:\\Docs\\start.txt");
    EXPECT_EQ(e.filter, L"Text\0*.txt\0\0"s);
    EXPECT_EQ(e.filterIndex, 1u);
    EXPECT_EQ(e.maxFile, 100u);
    // The default word, the multiselect bit set above and the two bits that ShowSave adds for its
    // own dialog.
    EXPECT_EQ(e.flags, 0x282802u | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN)
        << "no hook or template bits: there is none to call";
}

TEST(FileDialog, AClosedDialogHandsBackWhatTheUserChose) {
    Fixture f;
    f.Returns(L"C:\\Docs\\a.log", L"a.log", 3, OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    Call(f.get(), L"ShowOpen");
    EXPECT_FALSE(B(Call(f.get(), L"Cancel")));
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"C:\\Docs\\a.log");
    EXPECT_EQ(Str(Call(f.get(), L"FileTitle")), L"a.log");
    EXPECT_EQ(I4(Call(f.get(), L"FilterIndex")), 3);
    EXPECT_TRUE(B(Call(f.get(), L"ReadOnly")));
    EXPECT_TRUE(B(Call(f.get(), L"ExtensionDifferent")));
    EXPECT_EQ(Items(Call(f.get(), L"FileNames").raw().pdispVal), (std::vector<std::wstring>{L"C:\\Docs\\a.log"}));

    // The next dialog starts from what the last one returned; a shorter name leaves nothing of
    // the longer one behind, and clear result bits clear the properties.
    f.Returns(L"C:\\b", L"b", 1);
    Call(f.get(), L"ShowOpen");
    EXPECT_EQ(f.calls.back().file, L"C:\\Docs\\a.log");
    EXPECT_EQ(f.calls.back().filterIndex, 3u);
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"C:\\b");
    EXPECT_FALSE(B(Call(f.get(), L"ReadOnly")));
    EXPECT_FALSE(B(Call(f.get(), L"ExtensionDifferent")));

    // A multiple selection: the folder and the names, each ended by NUL, then a second NUL.
    Put(f.get(), L"Multiselect", Variant(true));
    // "C:\Data" has seven characters and a NUL, so the first name starts at offset 8. The NULs at
    // the end are dropped from FileName and those between the parts stay.
    f.Returns(L"C:\\Data\0a.txt\0b.txt\0\0"s, L"", 2, 0, 8);
    Call(f.get(), L"ShowOpen");
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"C:\\Data\0a.txt\0b.txt"s);
    EXPECT_EQ(Items(Call(f.get(), L"FileNames").raw().pdispVal), (std::vector<std::wstring>{L"C:\\Data", L"a.txt", L"b.txt"}));
    // One file of a multiselect dialog comes back as its path.
    f.Returns(L"C:\\Data\\c.txt", L"c.txt", 2, 0, 8);
    Call(f.get(), L"ShowOpen");
    EXPECT_EQ(Str(Call(f.get(), L"FileName")), L"C:\\Data\\c.txt");
}

TEST(FileDialog, CancelAndCancelErrorMatrix) {
    struct Case {
        forms::ShowResult answer;
        bool cancelError;
        bool save;
    };
    std::vector<Case> cases;
    // Success, a plain cancel with failure 0, and two dialogs that failed. With both CancelError
    // settings and both show methods this gives 16 cases, in which a failed dialog must behave
    // just like a cancelled one.
    for (forms::ShowResult a : {forms::ShowResult{true, 0}, forms::ShowResult{false, 0},
             forms::ShowResult{false, FNERR_BUFFERTOOSMALL}, forms::ShowResult{false, CDERR_DIALOGFAILURE}})
        for (bool ce : {true, false})
            for (bool save : {false, true}) cases.push_back({a, ce, save});
    for (const Case& c : cases) {
        Fixture f;
        Put(f.get(), L"CancelError", Variant(c.cancelError));
        f.Returns(L"C:\\x.txt", L"x.txt", 2);
        // Has to follow Returns, which sets the answer to success. The prepared file name stays in
        // place and is used by the second dialog.
        f.answer = c.answer;
        Put(f.get(), L"FileName", Variant(L"C:\\before.txt"));
        Outcome o = TryCall(f.get(), c.save ? L"ShowSave" : L"ShowOpen");
        const bool cancelled = !c.answer.ok;
        SCOPED_TRACE(testing::Message() << "ok " << c.answer.ok << " failure " << c.answer.failure << " CancelError "
                                        << c.cancelError << " save " << c.save);
        if (cancelled && c.cancelError) ExpectError(o, qelErrCdlCancel);
        else EXPECT_TRUE(o.ok());
        EXPECT_EQ(B(Call(f.get(), L"Cancel")), cancelled);
        EXPECT_EQ(Str(Call(f.get(), L"FileName")), cancelled ? L"C:\\before.txt" : L"C:\\x.txt");
        // The next successful dialog clears Cancel.
        f.answer = {true, 0};
        // The other method is used for the second dialog, so Cancel is shown to be cleared by one
        // method after the other has set it.
        EXPECT_TRUE(TryCall(f.get(), c.save ? L"ShowOpen" : L"ShowSave").ok());
        EXPECT_FALSE(B(Call(f.get(), L"Cancel")));
    }
}

TEST(FileDialog, ShowSaveHidesTheReadOnlyBoxForItsDialogOnlyWhateverTheEnd) {
    for (bool hide : {false, true})
        for (bool noReadOnly : {false, true})
            for (forms::ShowResult answer :
                {forms::ShowResult{true, 0}, forms::ShowResult{false, 0}, forms::ShowResult{false, FNERR_INVALIDFILENAME}})
                for (bool cancelError : {true, false}) {
                    // Each of the 24 combinations gets its own object, so flags that were not
                    // restored cannot leak into the next one.
                    Fixture f;
                    Put(f.get(), L"HideReadOnly", Variant(hide));
                    Put(f.get(), L"NoReadOnlyReturn", Variant(noReadOnly));
                    Put(f.get(), L"CancelError", Variant(cancelError));
                    f.Returns(L"C:\\x.txt", L"x.txt", 2);
                    f.answer = answer;
                    // Taken after the three lets and compared with the whole word afterwards. The
                    // two bits must be restored after a success, after a return without an error
                    // and after a thrown cancel error alike.
                    const int32_t before = f.control.flags();
                    TryCall(f.get(), L"ShowSave");
                    ASSERT_EQ(f.calls.size(), 1u);
                    EXPECT_EQ(f.calls[0].flags & (OFN_HIDEREADONLY | OFN_NOREADONLYRETURN),
                        DWORD(OFN_HIDEREADONLY | OFN_NOREADONLYRETURN));
                    EXPECT_EQ(B(Call(f.get(), L"HideReadOnly")), hide);
                    EXPECT_EQ(B(Call(f.get(), L"NoReadOnlyReturn")), noReadOnly);
                    EXPECT_EQ(f.control.flags(), before);
                }
    // ShowOpen hands the two bits on as they are.
    Fixture f;
    Call(f.get(), L"ShowOpen");
    EXPECT_EQ(f.calls[0].flags & (OFN_HIDEREADONLY | OFN_NOREADONLYRETURN), 0u);
}

TEST(FileDialog, ANameThatCannotFitTheBufferFailsLikeACancel) {
    struct Case {
        int32_t maxFileSize;
        std::wstring fileName;
        bool shown;
    };
    // A size of 5 holds "abcd" and its NUL, while "abcde" needs 6. Sizes of 0 and below have no
    // room even for the NUL of an empty name. "abc" fits into 4, since the text after its NUL is
    // not counted.
    const Case cases[] = {
        {5, L"abcd", true}, {5, L"abcde", false},                                     // no room for the terminating NUL
        {0, L"", false}, {-3, L"", false}, {4, L"abc\0longer after the NUL"s, true},  // only the first part is handed on
    };
    for (const Case& c : cases) {
        Fixture f;
        Put(f.get(), L"MaxFileSize", Variant(c.maxFileSize));
        Put(f.get(), L"FileName", Variant(c.fileName));
        // The four characters of this answer fill the buffer of size 4 completely, so in that case
        // the name comes back without a terminating NUL.
        f.Returns(L"C:\\x", L"x", 1);
        Outcome o = TryCall(f.get(), L"ShowOpen");
        if (c.shown) EXPECT_TRUE(o.ok());
        else ExpectError(o, qelErrCdlCancel);
        // A name that does not fit is refused before the show call, and the property keeps it
        // unchanged.
        EXPECT_EQ(f.calls.size(), c.shown ? 1u : 0u) << c.maxFileSize;
        EXPECT_EQ(B(Call(f.get(), L"Cancel")), !c.shown);
        if (c.shown) {
            EXPECT_EQ(f.calls[0].file, c.fileName.c_str());
        } else {
            EXPECT_EQ(Str(Call(f.get(), L"FileName")), c.fileName);
        }
    }
}

TEST(FileDialog, TheControlIsCancelErrorAwareOnItsOwn) {
    forms::CommonDialog c;
    // A control on its own starts with the switch off. FileDialog turns it on for the control it
    // uses.
    EXPECT_FALSE(c.cancelError());
    c.setShowFunction([](bool, OPENFILENAMEW&) { return forms::ShowResult{false, FNERR_BUFFERTOOSMALL}; });
    EXPECT_NO_THROW(c.ShowOpen());
    c.setCancelError(true);
    // Caught by hand because both fields are checked: failure keeps the dialog's own code, while
    // number is the cancel error whatever the cause was.
    try {
        c.ShowSave();
        ADD_FAILURE() << "no cancel error";
    } catch (const forms::DialogCancel& e) {
        EXPECT_EQ(e.failure, DWORD(FNERR_BUFFERTOOSMALL));
        EXPECT_EQ(e.number, RuntimeErrorNumber(32755));
    }
}

// A folder name longer than any path fails like a cancel without showing the dialog (the
// platform's dialog does not come back from one); a long but possible one is shown.
TEST(FileDialog, AnInitialFolderLongerThanAnyPathFailsWithoutADialog) {
    // The last length that is still shown, the first that is refused, and one of 4194304
    // characters far beyond it.
    for (const size_t length : {size_t(32767), size_t(32768), size_t(4u << 20)}) {
        forms::CommonDialog c;
        int shown = 0;
        c.setShowFunction([&](bool, OPENFILENAMEW&) {
            ++shown;
            return forms::ShowResult{true, 0};
        });
        // A usable size for the name buffer, so that the folder is the only thing left that can
        // make the dialog fail.
        c.setMaxFileSize(256);
        c.setCancelError(true);
        c.setInitDir(std::wstring(length, L'a'));
        if (length <= 32767) {
            EXPECT_NO_THROW(c.ShowOpen());
            EXPECT_EQ(shown, 1);
            continue;
        }
        try {
            c.ShowOpen();
            ADD_FAILURE() << "no cancel error for " << length;
        } catch (const forms::DialogCancel& e) {
            EXPECT_EQ(e.failure, DWORD(FNERR_INVALIDFILENAME));
        }
        // A cancel error alone would not prove the rule, since a dialog that was shown and failed
        // raises one too. The counter shows that the call ended before the dialog.
        EXPECT_EQ(shown, 0);
    }
}

TEST(FileDialog, EachObjectLoadsAControlElementAboveTheUpperBound) {
    // This also requires that no file dialog from an earlier test is still alive, because one
    // would keep the form loaded.
    EXPECT_FALSE(forms::ContainerFormLoaded());
    {
        Ptr<IDispatch> a = Create(L"FileDialog");
        Ptr<IDispatch> b = Create(L"FileDialog");
        ASSERT_TRUE(forms::ContainerFormLoaded());
        auto& array = forms::GetContainerForm().commonDialogs();
        EXPECT_TRUE(array.loaded(1));
        EXPECT_TRUE(array.loaded(2));
        // Element 0 keeps the design-time settings; each object's own element has its settings.
        EXPECT_EQ(array[0].flags(), 0);
        EXPECT_EQ(&array[2], &com::As<data::FileDialog>(b.get())->control());
        // Changing one object's filter must not reach the other, which shows that the objects do
        // not share an element.
        Put(a.get(), L"Filter", Variant(L"A|*.a"));
        EXPECT_EQ(Str(Call(b.get(), L"Filter")), kGermanFilter);
        a.reset();
        EXPECT_FALSE(array.loaded(1));
        // Elements 0 and 2 are loaded now. The upper bound is 2, so the new object gets 3 and the
        // gap at 1 stays open.
        Ptr<IDispatch> c = Create(L"FileDialog");
        EXPECT_TRUE(array.loaded(3)) << "the upper bound plus one, not the lowest free index";
        EXPECT_EQ(Str(Call(c.get(), L"Filter")), kGermanFilter);
    }
    EXPECT_FALSE(forms::ContainerFormLoaded()) << "the last file dialog unloads the container form";
}
