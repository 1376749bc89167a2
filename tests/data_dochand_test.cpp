// DocHand through IDispatch with a real event sink: the status word and its properties, every
// operation's events in order (file sizes at and around the 1024-byte steps, untitled
// documents, names without a title), the title rule, read-only documents, the content and its
// guarded read-only flag, the hourglass while reading and writing, and the lifetimes of handler,
// content and file.
#include <gtest/gtest.h>
#include "data/dochand.h"
#include "data/filedialog.h"
#include "forms/commondialog.h"
#include "support/areas/dochand.h"
#include "forms/screenpointer.h"
#include "frame/errors.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The handler's own errors carry this source. Errors raised by the content buffer or the dialog
// keep their own class name as source, so those checks pass it explicitly and so also prove which
// object refused the call.
constexpr const wchar_t* kSource = L"Korvel10.DocHand";

// Matches a failure that arrived as a dispatch exception: hr is then always DISP_E_EXCEPTION and
// the real error code is in number. A null source skips the comparison of the source.
void ExpectError(const Outcome& o, HRESULT number, const wchar_t* source = kSource) {
    EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(o.number, number) << std::hex << o.number;
    if (source) {
        EXPECT_EQ(o.source, source);
    }
}

// The status word is a sum of bits: 1 read-only, 2 opened, 4 open error, 16 changed. So 3 is an
// open read-only document, 18 an open one with unsaved edits and 5 a read-only attempt that
// failed.
int32_t StatusOf(IDispatch* doc) { return I4(Call(doc, L"Status")); }

class DocHandTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // DocFolder. It is a fixture member and therefore outlives the handlers a test declares, which
    // have closed their files by the time it goes.
    DocFolder folder;
};

}  // namespace

TEST_F(DocHandTest, ANewHandlerHasNoDocumentAndAnEmptyWritableContent) {
    Ptr<IDispatch> doc = Create(L"DocHand");
    EXPECT_EQ(StatusOf(doc.get()), 0);
    // The type is checked as well as the value, because a flag cut out of the status word could
    // otherwise come back as a number instead of a VT_BOOL.
    for (const wchar_t* flag : {L"Changed", L"Opened", L"OpenErr", L"ReadOnly"}) {
        Variant v = Call(doc.get(), flag);
        EXPECT_EQ(v.vt(), VT_BOOL);
        EXPECT_FALSE(Bool(v));
    }
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), L"");
    EXPECT_EQ(Str(Call(doc.get(), L"FileTitle")), L"");
    Ptr<IDispatch> content = ContentOf(doc.get());
    ASSERT_TRUE(content);
    EXPECT_EQ(I4(Call(content.get(), L"ByteLength")), 0);
    EXPECT_FALSE(Bool(Call(content.get(), L"ReadOnly")));
    // Every call gives the same buffer.
    EXPECT_EQ(ContentOf(doc.get()).get(), content.get());
    // Without a document nothing can be closed, read or saved.
    ExpectError(TryCall(doc.get(), L"CloseFile"), qelErrBadCallContext);
    ExpectError(TryCall(doc.get(), L"UpdateFromDisk"), qelErrBadCallContext);
    ExpectError(TryCall(doc.get(), L"Save"), qelErrBadCallContext);
}

// The rule works on the text alone and never looks at the disk. At most one quote is removed from
// the end, so x"" becomes x". A leading quote disappears only because it stands before the last
// backslash, and forward slashes do not separate anything.
TEST_F(DocHandTest, TheTitleIsWhatFollowsTheLastBackslashWithoutAFinalQuote) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Docs\\letter.txt", L"letter.txt"},
        {L"letter.txt", L"letter.txt"},
        {L"C:\\Docs\\", L""},
        {L"\\", L""},
        {L"", L""},
        {L"C:\\Docs\\a b.txt\"", L"a b.txt"},
        {L"\"C:\\Docs\\quoted.txt\"", L"quoted.txt"},
        {L"C:\\Docs\\\"", L""},
        {L"C:/Docs/slashes.txt", L"C:/Docs/slashes.txt"},
        {L"x\"\"", L"x\""},
    };
    for (auto [name, title] : cases) EXPECT_EQ(data::DocHand::TitleOf(name), title) << std::wstring(name).c_str();
}

TEST_F(DocHandTest, FileTitleAndChangedLetsRaiseTheirEvents) {
    WatchedDoc doc;
    // The text holds a backslash on purpose: a title that is set directly is stored and reported
    // as given, without the rule that TitleOf applies to file names.
    Put(doc.get(), L"FileTitle", Variant(L"any text \\ at all"));
    EXPECT_EQ(Str(Call(doc.get(), L"FileTitle")), L"any text \\ at all");
    // Three lets, five events. The first true moves the status from 0 to 16, the second changes no
    // bit and so raises ContentChange alone, and false moves it back to 0. StatusChange follows a
    // change of the word, ContentChange follows each let.
    Put(doc.get(), L"Changed", Variant(true));
    Put(doc.get(), L"Changed", Variant(true));
    Put(doc.get(), L"Changed", Variant(false));
    EXPECT_EQ(doc.Take(), (Log{L"FileTitleChanged(any text \\ at all)", L"StatusChange(16)", L"ContentChange", L"ContentChange",
                              L"StatusChange(0)", L"ContentChange"}));
    // Only the handler's own members set the other bits.
    EXPECT_EQ(Try(doc.get(), L"Opened", DISPATCH_PROPERTYPUT, {Variant(true).raw()}).hr, DISP_E_MEMBERNOTFOUND);
}

// The whole log is compared in one go, so a missing, an additional or a moved event fails the case
// just as a wrong argument does.
TEST_F(DocHandTest, OperationsRaiseTheirEventsInOrder) {
    const std::wstring f3000 = folder / L"three.txt", f2048 = folder / L"two.bin", f0 = folder / L"empty.txt";
    ASSERT_TRUE(WriteBytes(f3000, Pattern(3000)));
    ASSERT_TRUE(WriteBytes(f2048, Pattern(2048)));
    ASSERT_TRUE(WriteBytes(f0, {}));
    // This is the path of the existing folder with a backslash added. Nothing follows the
    // backslash, so the title is empty, and a folder cannot be opened as a document.
    const std::wstring slash = folder.dir() + L"\\";
    struct Case {
        const char* name;
        std::function<Outcome(IDispatch*)> run;
        Log events;
        // Only a case that must fail names an error. The others rely on this default and are
        // checked for success.
        HRESULT error = S_OK;
    };
    // The inner lambda owns a copy of the name. The view handed to Variant points into that copy,
    // so it stays valid for the call, long after open itself has returned.
    auto open = [](std::wstring name) {
        return [name](IDispatch* d) { return TryCall(d, L"OpenFile", {Variant(std::wstring_view(name))}); };
    };
    // The last progress argument is 100 * done / size: 1024 of 3000 gives 34.13 and 2048 gives
    // 68.27. A closing event with 100.00 always follows ContentChange, which is why a size that is
    // a multiple of 1024 reports its end twice. An empty file goes from 0.00 straight to 100.00,
    // so its percentage cannot come from a division by the size.
    const Case cases[] = {
        {"3000 bytes: progress at 0, 1024, 2048 and the end", open(f3000),
            {L"FileNameChange(" + f3000 + L")", L"FileTitleChanged(three.txt)", L"StatusChange(2)",
                L"FilePartlyRead(3000,0,0.00)", L"FilePartlyRead(3000,1024,34.13)", L"FilePartlyRead(3000,2048,68.27)",
                L"ContentChange", L"FilePartlyRead(3000,3000,100.00)", L"FileRead", L"FileOpen(" + f3000 + L")"}},
        {"exactly 2048 bytes: 2048 and 100 twice", open(f2048),
            {L"FileNameChange(" + f2048 + L")", L"FileTitleChanged(two.bin)", L"StatusChange(2)", L"FilePartlyRead(2048,0,0.00)",
                L"FilePartlyRead(2048,1024,50.00)", L"FilePartlyRead(2048,2048,100.00)", L"ContentChange",
                L"FilePartlyRead(2048,2048,100.00)", L"FileRead", L"FileOpen(" + f2048 + L")"}},
        {"an empty file", open(f0),
            {L"FileNameChange(" + f0 + L")", L"FileTitleChanged(empty.txt)", L"StatusChange(2)", L"FilePartlyRead(0,0,0.00)",
                L"ContentChange", L"FilePartlyRead(0,0,100.00)", L"FileRead", L"FileOpen(" + f0 + L")"}},
        {"a name ending in a backslash: no title, no file", open(slash),
            {L"FileNameChange(" + slash + L")", L"FileTitleChanged()", L"StatusChange(4)"}, qelErrOpenFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new handler for each case keeps the status at 0 beforehand. With a reused one the log
        // would begin with the events that close the previous document.
        WatchedDoc doc;
        Outcome o = c.run(doc.get());
        if (c.error == S_OK) {
            EXPECT_TRUE(o.ok()) << std::string(o.description.begin(), o.description.end());
        } else {
            ExpectError(o, c.error);
        }
        EXPECT_EQ(doc.Take(), c.events);
    }
}

// The untitled number is shared by all handlers in the process, and other tests advance it too.
// The expected titles are therefore built from the counter and not from fixed numbers.
TEST_F(DocHandTest, NewFileNumbersUntitledDocumentsAcrossHandlers) {
    WatchedDoc first, second;
    ASSERT_TRUE(TryCall(first.get(), L"NewFile").ok());
    // This has to be read between the two calls. After the first NewFile the counter holds the
    // number just handed out, and the second call takes the next one: with n = 7 the titles end in
    // 7 and 8.
    const int64_t n = data::DocHand::UntitledCount();
    ASSERT_TRUE(TryCall(second.get(), L"NewFile").ok());
    const std::wstring t1 = L"Unbenannt" + std::to_wstring(n), t2 = L"Unbenannt" + std::to_wstring(n + 1);
    // Emptying the content counts as an edit, so the Changed bit goes up first (16). It is taken
    // back (0) once the new title is set, and NewFile itself is announced last, when the handler
    // is in its final state.
    const Log expected1{L"StatusChange(16)", L"ContentChange", L"FileTitleChanged(" + t1 + L")", L"StatusChange(0)",
        L"ContentChange", L"NewFile"};
    EXPECT_EQ(first.Take(), expected1);
    EXPECT_EQ(second.Take(), (Log{L"StatusChange(16)", L"ContentChange", L"FileTitleChanged(" + t2 + L")", L"StatusChange(0)",
                                 L"ContentChange", L"NewFile"}));
    EXPECT_EQ(Str(Call(second.get(), L"FileTitle")), t2);
    EXPECT_FALSE(Bool(Call(second.get(), L"Changed")));
}

TEST_F(DocHandTest, NewFileClosesTheDocumentEmptiesTheContentAndKeepsTheName) {
    const std::wstring name = folder / L"kept.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(10)));
    WatchedDoc doc;
    // Opened read-only so that closing has two bits to clear and the content has to become
    // writable again before it can be emptied.
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(true)}).ok());
    doc.Take();
    ASSERT_TRUE(TryCall(doc.get(), L"NewFile").ok());
    const std::wstring title = L"Unbenannt" + std::to_wstring(data::DocHand::UntitledCount());
    // The old document ends first: the status falls from 3 to 1 as the opened bit goes, then to 0
    // as the read-only bit goes, and FileClose follows. From there on the events are those of a
    // NewFile without a document.
    EXPECT_EQ(doc.Take(), (Log{L"StatusChange(1)", L"StatusChange(0)", L"FileClose", L"StatusChange(16)", L"ContentChange",
                              L"FileTitleChanged(" + title + L")", L"StatusChange(0)", L"ContentChange", L"NewFile"}));
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), name);
    EXPECT_EQ(I4(Call(ContentOf(doc.get()).get(), L"ByteLength")), 0);
    // The name of the old file is still there, but no file is open. Save depends on the open
    // document and not on the name, otherwise it would overwrite the old file with the untitled
    // content.
    ExpectError(TryCall(doc.get(), L"Save"), qelErrBadCallContext);
    EXPECT_TRUE(folder.HeldFiles().empty());
}

TEST_F(DocHandTest, EditingSavingAndSavingUnderAnotherName) {
    const std::wstring name = folder / L"doc.txt", other = folder / L"other.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(1500)));
    WatchedDoc doc;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    // One reference serves the whole test: saving, saving under another name and reopening keep
    // the same buffer object and only change its bytes.
    Ptr<IDispatch> content = ContentOf(doc.get());
    doc.Take();
    // Every edit: ContentChange; the first also StatusChange with the Changed bit.
    Put(content.get(), L"DataString", Variant(L"short"));
    // Positions count from 1, so 6 is the place just after the five bytes of "short". Writing
    // there appends, which gives the six bytes found on disk below.
    Put(content.get(), L"DataByte", Variant(uint8_t('!')), {Variant(6)});
    // The first edit adds 16 to the opened bit 2, which gives 18. The second finds the bit already
    // set and leaves the status alone.
    EXPECT_EQ(doc.Take(), (Log{L"StatusChange(18)", L"ContentChange", L"ContentChange"}));
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    // The Changed bit is cleared after the bytes are written but before the closing progress
    // event, so a listener to FileSaved already sees a document without unsaved changes.
    EXPECT_EQ(doc.Take(), (Log{L"FilePartlyWritten(6,0,0.00)", L"StatusChange(2)", L"ContentChange",
                              L"FilePartlyWritten(6,6,100.00)", L"FileSaved"}));
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(disk, (std::vector<uint8_t>{'s', 'h', 'o', 'r', 't', '!'}));
    EXPECT_FALSE(Bool(Call(doc.get(), L"Changed")));

    // Longer than before, progress at every 1024 bytes.
    Put(content.get(), L"DataBytes", ByteArrayOf(Pattern(2100, 3)));
    doc.Take();
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(other))}).ok());
    // SaveAs first leaves the old file (18 falls to 16, FileClose), then takes the new name and
    // title and opens the new file (18). The rest is the log of a plain Save followed by
    // FileSavedAs. The unsaved edit keeps its bit 16 throughout the switch. 1024 of 2100 bytes is
    // 48.76 percent, 2048 is 97.52.
    EXPECT_EQ(doc.Take(),
        (Log{L"StatusChange(16)", L"FileClose", L"FileNameChange(" + other + L")", L"FileTitleChanged(other.txt)",
            L"StatusChange(18)", L"FilePartlyWritten(2100,0,0.00)", L"FilePartlyWritten(2100,1024,48.76)",
            L"FilePartlyWritten(2100,2048,97.52)", L"StatusChange(2)", L"ContentChange", L"FilePartlyWritten(2100,2100,100.00)",
            L"FileSaved", L"FileSavedAs(" + other + L")"}));
    ASSERT_TRUE(ReadBytes(other, disk));
    EXPECT_EQ(disk, Pattern(2100, 3));
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(disk.size(), 6u) << "the first file keeps what was saved into it";
    // Exactly one file is held: SaveAs has released the old one and kept the new one open.
    EXPECT_EQ(folder.HeldFiles(), (std::vector<std::wstring>{L"other.txt"}));

    // Reopening reads back exactly what was written; an empty content empties the file.
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(other))}).ok());
    EXPECT_EQ(BytesOf(content.get()), Pattern(2100, 3));
    // The file has 2100 bytes at this point. Saving the shorter content must cut it down, not just
    // overwrite its beginning.
    Put(content.get(), L"ByteLength", Variant(0));
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    ASSERT_TRUE(ReadBytes(other, disk));
    EXPECT_TRUE(disk.empty());
    ASSERT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    EXPECT_TRUE(folder.HeldFiles().empty());
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"doc.txt", L"other.txt"})) << "no file is left behind";
}

TEST_F(DocHandTest, SaveAsCreatesAMissingFileAndOpensIt) {
    const std::wstring name = folder / L"new.txt";
    Ptr<IDispatch> doc = Create(L"DocHand");
    ASSERT_TRUE(TryCall(doc.get(), L"NewFile").ok());
    // The document is untitled and has no file. Save is refused in this state, while SaveAs brings
    // its own name and so needs no open document.
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"fresh"));
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    EXPECT_EQ(StatusOf(doc.get()), 2);
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "fresh");
    EXPECT_FALSE(OthersCanWrite(name));
    // A folder that does not exist cannot hold the file.
    const std::wstring nowhere = folder / L"missing\\x.txt";
    // The switch to the new name happens before the file is tried. After the failure the old
    // document is closed, the status is the open error alone (4), and the title already belongs to
    // the file that could not be created.
    ExpectError(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(nowhere))}), qelErrOpenFile);
    EXPECT_EQ(StatusOf(doc.get()), 4);
    EXPECT_EQ(Str(Call(doc.get(), L"FileTitle")), L"x.txt");
    // The next successful open clears the open error.
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    EXPECT_EQ(StatusOf(doc.get()), 2);
}

TEST_F(DocHandTest, AReadOnlyDocumentGuardsItsContentAndRefusesToBeSaved) {
    const std::wstring name = folder / L"ro.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(100)));
    WatchedDoc doc;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(true)}).ok());
    EXPECT_EQ(StatusOf(doc.get()), 3);
    Ptr<IDispatch> content = ContentOf(doc.get());
    EXPECT_TRUE(Bool(Call(content.get(), L"ReadOnly")));
    doc.Take();
    // Two different refusals, both raised by the buffer and carrying its source. Changing the flag
    // is vetoed by the handler that listens to the buffer; changing the data fails because the
    // flag is set.
    ExpectError(Try(content.get(), L"ReadOnly", DISPATCH_PROPERTYPUT, {Variant(false).raw()}), qelErrCallRefused,
        L"Korvel10.QelVariant");
    ExpectError(Try(content.get(), L"DataString", DISPATCH_PROPERTYPUT, {Variant(L"x").raw()}), qelErrReadOnly,
        L"Korvel10.QelVariant");
    ExpectError(TryCall(doc.get(), L"Save"), qelErrReadOnly);
    ExpectError(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(folder / L"copy.txt"))}), qelErrReadOnly);
    // Exchanging the buffer would be a way round the guarded flag, so it is refused with the same
    // error as a save.
    ExpectError(TryPutRef(doc.get(), L"Content", Variant(NewBuffer(L"other").get())), qelErrReadOnly);
    // A refused call leaves no trace: no event was raised by the five attempts, and the bytes are
    // those read from the file.
    EXPECT_TRUE(doc.Take().empty());
    EXPECT_EQ(BytesOf(content.get()), Pattern(100));
    // Others may read a read-only document's file but not write it.
    EXPECT_TRUE(OthersCanRead(name));
    EXPECT_FALSE(OthersCanWrite(name));
    // Closing makes the document and the content writable again.
    ASSERT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    EXPECT_EQ(doc.Take(), (Log{L"StatusChange(1)", L"StatusChange(0)", L"FileClose"}));
    EXPECT_FALSE(Bool(Call(content.get(), L"ReadOnly")));
    EXPECT_TRUE(OthersCanWrite(name));
    // While a writable document is handled the content cannot be made read-only behind its back.
    ExpectError(Try(content.get(), L"ReadOnly", DISPATCH_PROPERTYPUT, {Variant(true).raw()}), qelErrCallRefused,
        L"Korvel10.QelVariant");
}

TEST_F(DocHandTest, AFileHeldByAnotherHandleFailsTheOpenAfterClosingThePreviousDocument) {
    const std::wstring first = folder / L"first.txt", held = folder / L"held.txt";
    ASSERT_TRUE(WriteBytes(first, Pattern(50)));
    ASSERT_TRUE(WriteBytes(held, Pattern(60)));
    // Share mode 0 denies every other open, for reading as well as for writing. That makes both
    // rounds of the loop fail, the read-only one included.
    HANDLE other = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only attempt" : "writable attempt");
        WatchedDoc doc;
        ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(first))}).ok());
        doc.Take();
        ExpectError(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(held)), Variant(readOnly)}), qelErrOpenFile);
        // The previous document is closed (2 falls to 0) before the new file is tried. A read-only
        // attempt then sets bit 1, adds the error bit (5) and drops the read-only bit again,
        // ending at 4. A writable attempt goes to 4 directly.
        Log expected{L"StatusChange(0)", L"FileClose", L"FileNameChange(" + held + L")", L"FileTitleChanged(held.txt)"};
        if (readOnly) expected.push_back(L"StatusChange(1)");
        expected.push_back(readOnly ? L"StatusChange(5)" : L"StatusChange(4)");
        if (readOnly) expected.push_back(L"StatusChange(4)");
        EXPECT_EQ(doc.Take(), expected);
        EXPECT_TRUE(Bool(Call(doc.get(), L"OpenErr")));
        EXPECT_FALSE(Bool(Call(doc.get(), L"Opened")));
        EXPECT_FALSE(Bool(Call(doc.get(), L"ReadOnly"))) << "the unsaved content stays savable under another name";
        Ptr<IDispatch> content = ContentOf(doc.get());
        EXPECT_FALSE(Bool(Call(content.get(), L"ReadOnly")));
        // The 50 bytes of the first document survive its closing and the failed open, since the
        // content is replaced only once a file could be read.
        EXPECT_EQ(BytesOf(content.get()), Pattern(50)) << "the content is unchanged";
        EXPECT_EQ(Str(Call(doc.get(), L"FileName")), held);
        EXPECT_TRUE(OthersCanWrite(first)) << "the previous document was closed";
        // A later successful open clears the error.
        ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(first))}).ok());
        EXPECT_EQ(StatusOf(doc.get()), 2);
    }
    CloseHandle(other);
}

TEST_F(DocHandTest, TheOpenDocumentsFileIsWriteLockedButReadable) {
    const std::wstring name = folder / L"locked.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(10)));
    Ptr<IDispatch> doc = Create(L"DocHand");
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    EXPECT_FALSE(OthersCanWrite(name));
    EXPECT_TRUE(OthersCanRead(name));
    // Windows deletes an open file only if the handles on it share deletion, so this fails while
    // the document is open.
    EXPECT_FALSE(DeleteFileW(name.c_str()));
    // Still after a save, which puts a new file in place.
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    EXPECT_FALSE(OthersCanWrite(name));
    EXPECT_TRUE(OthersCanRead(name));
    // A file opened for reading by another program that denies writers cannot be opened as a document.
    ASSERT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    // This handle shares reading only. Opening a writable document asks for write access and is
    // turned away, while a read-only document asks for nothing the handle denies.
    HANDLE reader = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ExpectError(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}), qelErrOpenFile);
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(true)}).ok())
        << "but read-only, beside other readers";
    // The reader has to go before the last checks. It denies writers itself, so OthersCanWrite
    // would fail even with the handler's file closed.
    CloseHandle(reader);
    // A handler that ends with its document open closes the file.
    doc.reset();
    EXPECT_TRUE(OthersCanWrite(name));
    EXPECT_TRUE(folder.HeldFiles().empty());
}

TEST_F(DocHandTest, ContentSetTakesAnotherBufferAndListensToItOnly) {
    WatchedDoc doc;
    Ptr<IDispatch> old = ContentOf(doc.get());
    ExpectError(TryPutRef(doc.get(), L"Content", Variant(static_cast<IDispatch*>(nullptr))), qelErrBadPropValue);
    Ptr<IDispatch> other = NewBuffer(L"abc");
    // The flag can be set freely because no handler listens to this buffer yet.
    Put(other.get(), L"ReadOnly", Variant(true));
    ASSERT_TRUE(TryPutRef(doc.get(), L"Content", Variant(other.get())).ok());
    // A buffer from elsewhere counts as an unsaved change even without a document, hence bit 16.
    // The exchange raises one ContentChange, whatever the two buffers hold.
    EXPECT_EQ(doc.Take(), (Log{L"StatusChange(16)", L"ContentChange"}));
    EXPECT_EQ(ContentOf(doc.get()).get(), other.get());
    EXPECT_TRUE(Bool(Call(other.get(), L"ReadOnly"))) << "the new buffer keeps its own flag";
    Put(old.get(), L"DataString", Variant(L"ignored"));
    EXPECT_TRUE(doc.Take().empty()) << "the old buffer is no longer heard";
    Put(other.get(), L"ReadOnly", Variant(false));
    Put(other.get(), L"DataString", Variant(L"heard"));
    // Clearing the flag raises nothing. The edit raises only ContentChange, because the Changed
    // bit has been set since the exchange.
    EXPECT_EQ(doc.Take(), (Log{L"ContentChange"}));
    // An object of another class is no buffer.
    Ptr<IDispatch> notABuffer = Create(L"DocHand");
    EXPECT_EQ(TryPutRef(doc.get(), L"Content", Variant(notABuffer.get())).number, RuntimeErrorNumber(13));
}

TEST_F(DocHandTest, HandlerAndContentDoNotKeepEachOtherAlive) {
    // Counts are compared with this starting value, so objects that are alive for other reasons do
    // not disturb the test.
    const long before = LiveObjects();
    {
        Ptr<IDispatch> doc = Create(L"DocHand");
        Ptr<IDispatch> content = ContentOf(doc.get());
        EXPECT_EQ(LiveObjects(), before + 3) << "handler, content and dialog";
        doc.reset();
        // Dropping the handler frees two of the three objects, itself and its dialog. The content
        // lives on through the reference held here.
        EXPECT_EQ(LiveObjects(), before + 1) << "the content does not hold the handler";
        Put(content.get(), L"DataString", Variant(L"nobody listens"));
        EXPECT_FALSE(Bool(Call(content.get(), L"ReadOnly")));
        Put(content.get(), L"ReadOnly", Variant(true));  // no handler vetoes any more
    }
    EXPECT_EQ(LiveObjects(), before);
    {
        Ptr<IDispatch> doc = Create(L"DocHand");
        // The opposite order: the outside reference to the content goes first, and the handler,
        // released at the end of the block, has to free the content it still owns.
        ContentOf(doc.get()).reset();
    }
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(DocHandTest, TheHourglassShowsWhileReadingAndWriting) {
    const std::wstring name = folder / L"pointer.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(2000)));
    WatchedDoc doc;
    // System cursors are shared, so loading one again gives the same handle. That is what makes
    // the comparisons with GetCursor meaningful.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    std::vector<std::pair<int32_t, bool>> seen;
    // The progress events are the moments at which the test gets to run while a read or a write is
    // under way, so the pointer is sampled there.
    doc.sink->onEvent = [&](const std::wstring& e) {
        if (e.starts_with(L"FilePartly")) seen.push_back({forms::ScreenPointer(), GetCursor() == wait});
    };
    ASSERT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    // 2000 bytes report progress at 0, at 1024 and at the end, which makes three samples for the
    // open and three for the save.
    ASSERT_EQ(seen.size(), 6u);
    for (auto [shape, isWait] : seen) {
        EXPECT_EQ(shape, forms::kPointerHourglass);
        EXPECT_TRUE(isWait);
    }
    EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
    EXPECT_NE(GetCursor(), wait);
    // A pointer set by the program before comes back, not the default.
    forms::SetScreenPointer(2);
    ASSERT_TRUE(TryCall(doc.get(), L"UpdateFromDisk").ok());
    EXPECT_EQ(forms::ScreenPointer(), 2);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
    // The pointer outlives the handler. Without this reset it would stay changed for later tests,
    // and this test itself begins by asserting the default.
    forms::SetScreenPointer(forms::kPointerDefault);
}

TEST_F(DocHandTest, ListenersInsideAReadOrWriteCannotPullTheFileAway) {
    const std::wstring name = folder / L"busy.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(3000)));
    WatchedDoc doc;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    Ptr<IDispatch> content = ContentOf(doc.get());
    std::vector<HRESULT> refused;
    doc.sink->onEvent = [&](const std::wstring& e) {
        // With 3000 bytes the 1024 step comes once in each operation, so the calls below run once
        // per read or write. The check also ends the nested call at once when the Put below raises
        // ContentChange.
        if (e.find(L",1024,") == std::wstring::npos) return;
        for (const wchar_t* m : {L"CloseFile", L"NewFile", L"Save", L"UpdateFromDisk"})
            refused.push_back(TryCall(doc.get(), m).number);
        // Writing the content meanwhile does not change what is written.
        if (e.starts_with(L"FilePartlyWritten")) Put(content.get(), L"DataString", Variant(L"late"));
    };
    ASSERT_TRUE(TryCall(doc.get(), L"UpdateFromDisk").ok());
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    // Four calls refused in each of two operations, the read and the write, make eight.
    EXPECT_EQ(refused, std::vector<HRESULT>(8, qelErrBadCallContext));
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    // The bytes to write are fixed before the listener runs at the 1024 step. The file therefore
    // gets the complete old content and not a mixture of old and new.
    EXPECT_EQ(disk, Pattern(3000));
    EXPECT_EQ(Str(Call(content.get(), L"DataString")), L"late");
    EXPECT_TRUE(Bool(Call(doc.get(), L"Changed"))) << "what was written meanwhile is not saved yet";
    EXPECT_TRUE(Bool(Call(doc.get(), L"Opened")));
}

namespace {

// The handler's dialog with a show call that records what it was handed and answers with a
// file name (or a cancel, for an empty answer).
struct FakeDialogs {
    // The show function keeps a pointer to this object, so it must neither move nor end before the
    // last dialog is shown. The dialog is owned by the handler and only referred to here; the
    // handler has to outlive this object's use.
    explicit FakeDialogs(IDispatch* doc) : dialog(com::As<data::DocHand>(doc)->dialog()) {
        dialog.control().setShowFunction([this](bool save, OPENFILENAMEW& ofn) {
            // Null pointers are recorded as empty strings, so these records do not tell a missing
            // folder or extension from an empty one.
            shown.push_back({save, ofn.Flags, ofn.lpstrInitialDir ? ofn.lpstrInitialDir : L"", ofn.lpstrFile,
                ofn.lpstrDefExt ? ofn.lpstrDefExt : L""});
            if (answer.empty()) return forms::ShowResult{false, 0};
            // The name goes straight into the buffer the dialog was handed. An answer has to be
            // short enough to leave room for the terminating NUL.
            std::copy(answer.begin(), answer.end(), ofn.lpstrFile);
            ofn.lpstrFile[answer.size()] = L'\0';
            // Only the read-only bit is replaced, the way a user's tick would do it. The other
            // flags go back as they came.
            ofn.Flags = (ofn.Flags & ~OFN_READONLY) | (tickReadOnly ? OFN_READONLY : 0);
            return forms::ShowResult{true, 0};
        });
    }
    struct Shown {
        bool save;
        DWORD flags;
        std::wstring initDir, file, defExt;
    };
    data::FileDialog& dialog;
    std::vector<Shown> shown;
    std::wstring answer;
    bool tickReadOnly = false;
};

}  // namespace

TEST_F(DocHandTest, FilterSettingsAreTheDialogsAndOpeningPointsTheDialogAtTheFile) {
    Ptr<IDispatch> doc = Create(L"DocHand");
    data::FileDialog& dialog = com::As<data::DocHand>(doc.get())->dialog();
    EXPECT_EQ(Str(Call(doc.get(), L"Filter")), data::FileDialog::kDefaultFilter);
    EXPECT_EQ(I4(Call(doc.get(), L"FilterIndex")), 2);
    // The handler sets up its dialog differently from a plain FileDialog, which starts with an
    // empty extension and with CancelError on.
    EXPECT_EQ(dialog.DefaultExt(), L".txt");
    EXPECT_FALSE(dialog.CancelError());
    Put(doc.get(), L"Filter", Variant(L"Bilder|*.png"));
    Put(doc.get(), L"FilterIndex", Variant(1));
    EXPECT_EQ(dialog.Filter(), L"Bilder|*.png");
    EXPECT_EQ(dialog.FilterIndex(), 1);
    // The dialog's own errors, with its source.
    ExpectError(Try(doc.get(), L"FilterIndex", DISPATCH_PROPERTYPUT, {Variant(70000).raw()}), qelErrBadPropValue,
        L"Korvel10.FileDialog");
    EXPECT_EQ(I4(Call(doc.get(), L"FilterIndex")), 1);

    const std::wstring name = folder / L"letter.txt";
    ASSERT_TRUE(WriteBytes(name, {}));
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    // Opening splits the path after its last backslash: the folder goes to InitDir with the
    // backslash kept, the rest to FileName.
    EXPECT_EQ(dialog.InitDir(), folder.dir() + L"\\");
    EXPECT_EQ(dialog.FileName(), L"letter.txt");
    // Also a failed open: the next dialog starts where the attempt pointed.
    ExpectError(TryCall(doc.get(), L"OpenFile", {Variant(L"nowhere.txt"), Variant(true)}), qelErrOpenFile);
    // The name has no backslash, so the folder part is empty and replaces the folder of the file
    // opened before.
    EXPECT_EQ(dialog.InitDir(), L"");
    EXPECT_EQ(dialog.FileName(), L"nowhere.txt");
}

TEST_F(DocHandTest, TheDialogFormsOpenAndSaveWhatTheDialogChose) {
    const std::wstring name = folder / L"chosen.txt", saved = folder / L"saved.dat";
    ASSERT_TRUE(WriteBytes(name, Pattern(1200)));
    WatchedDoc doc;
    FakeDialogs fake(doc.get());

    // The read-only box shown and ticked by the user: the document opens read-only.
    fake.answer = name;
    fake.tickReadOnly = true;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFileByCdl", {Variant(std::wstring_view(folder.dir())), Variant(L"start.txt")}).ok());
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_FALSE(fake.shown[0].save);
    EXPECT_EQ(fake.shown[0].initDir, folder.dir());
    EXPECT_EQ(fake.shown[0].file, L"start.txt");
    // Neither bit was handed over, so the box is visible and not ticked. The read-only status
    // below therefore comes from the user's tick alone.
    EXPECT_EQ(fake.shown[0].flags & (OFN_HIDEREADONLY | OFN_READONLY), 0u);
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 3);
    EXPECT_EQ(BytesOf(ContentOf(doc.get()).get()), Pattern(1200));
    Log events = doc.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), L"FileOpen(" + name + L")");

    // Hidden read-only box, initially ticked; the arguments left out keep the last values
    // (the dialog now points at the opened file).
    fake.tickReadOnly = false;
    ASSERT_TRUE(
        TryCall(doc.get(), L"OpenFileByCdl", {Variant::missing(), Variant::missing(), Variant(false), Variant(true)}).ok());
    // The box was hidden and ticked in advance, yet the document opens writable (status 2),
    // because what counts is the bit the dialog hands back, and the fake clears it.
    EXPECT_EQ(fake.shown[1].flags & (OFN_HIDEREADONLY | OFN_READONLY), DWORD(OFN_HIDEREADONLY | OFN_READONLY));
    EXPECT_EQ(fake.shown[1].initDir, folder.dir() + L"\\");
    EXPECT_EQ(fake.shown[1].file, L"chosen.txt");
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);

    // Cancelled: qelErrCdlCancel and nothing changed.
    doc.Take();
    fake.answer.clear();
    // The dialog's own CancelError is off by default here. The handler still reports a cancel as
    // an error, under its own source, before it touches the open document.
    ExpectError(TryCall(doc.get(), L"OpenFileByCdl"), qelErrCdlCancel);
    ExpectError(TryCall(doc.get(), L"SaveAsByCdl"), qelErrCdlCancel);
    EXPECT_TRUE(doc.Take().empty());
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), name);

    // Arguments that are no strings.
    const Variant array = VariantArrayOf({Variant(1), Variant(2)});
    ExpectError(TryCall(doc.get(), L"OpenFileByCdl", {array}), qelErrBadParam);
    ExpectError(TryCall(doc.get(), L"OpenFileByCdl", {Variant::missing(), Variant::null()}), qelErrBadParam);
    ExpectError(TryCall(doc.get(), L"SaveAsByCdl", {Variant::missing(), Variant::missing(), array}), qelErrBadParam);
    // Two opens and two cancelled dialogs make four. The arguments are checked before anything is
    // shown.
    EXPECT_EQ(fake.shown.size(), 4u) << "no dialog for refused arguments";

    // Saved under the chosen name; the default extension stays set for later dialogs.
    fake.answer = saved;
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"saved through the dialog"));
    ASSERT_TRUE(
        TryCall(doc.get(), L"SaveAsByCdl", {Variant(std::wstring_view(folder.dir())), Variant(L"saved"), Variant(L"dat")}).ok());
    EXPECT_TRUE(fake.shown.back().save);
    EXPECT_EQ(fake.shown.back().defExt, L"dat");
    EXPECT_EQ(fake.shown.back().file, L"saved");
    EXPECT_EQ(fake.dialog.DefaultExt(), L"dat");
    EXPECT_FALSE(fake.dialog.HideReadOnly()) << "as the last open left it (ShowSave restores it)";
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(saved, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "saved through the dialog");
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), saved);

    // A read-only document shows no save dialog.
    fake.answer = name;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(true)}).ok());
    const size_t before = fake.shown.size();
    ExpectError(TryCall(doc.get(), L"SaveAsByCdl"), qelErrReadOnly);
    EXPECT_EQ(fake.shown.size(), before);
}
