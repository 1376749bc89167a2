// DocHand's safe save and its failures: the write failing part way, the flush failing, the
// replace failing, and the file taken by someone else before it could be opened again (beside a
// reader too, the new content then kept in the staged copy); reading
// failing part way; a file too long for a document. After each failure the old file is as it
// was, no new file is left behind, the pointer, the content's handling and its read-only flag
// are restored, and the document is open exactly when it should be. Saving beside another
// program's reader, which keeps the file from being replaced: the content written into the file
// itself, and every step of that failing with the new content kept in the staged copy.
#include <gtest/gtest.h>
#include "data/dochand.h"
#include "data/dochand_file.h"
#include "dochand_support.h"
#include "forms/screenpointer.h"
#include "frame/errors.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Here 57 is what the tests expect from a failed read, write or flush, and 75 from a failed
// replace, so the number tells at which stage a save stopped.
constexpr HRESULT kRt57 = RuntimeErrorNumber(57);
constexpr HRESULT kRt75 = RuntimeErrorNumber(75);

// The faults live behind data::FileFaults(), outside the fixture, so a test that an ASSERT ends
// early would hand its faults to the next one; TearDown clears them for that reason. It runs after
// the test's local documents and readers are gone, so a file still held at that point was not
// released by its owner.
class DocSaveTest : public testing::Test {
protected:
    void TearDown() override {
        data::FileFaults() = {};
        EXPECT_TRUE(folder.HeldFiles().empty());
    }
    DocFolder folder;
};

// The staged copies a save left in a folder.
std::vector<std::wstring> StagedIn(const DocFolder& folder) {
    // A staged copy is known by its prefix alone, so a test must not give its own files a name
    // starting with ~k10. The names come back without the folder; callers put folder / in front to
    // open them.
    std::vector<std::wstring> out;
    for (const auto& n : folder.Files())
        if (n.starts_with(L"~k10")) out.push_back(n);
    return out;
}

// Writes old to name, opens it in doc and puts edited into the content; returns the content.
Ptr<IDispatch> OpenEdited(WatchedDoc& doc, const std::wstring& name, const std::vector<uint8_t>& old,
    const std::vector<uint8_t>& edited) {
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. A failure here is reported, but the caller goes on.
    EXPECT_TRUE(WriteBytes(name, old));
    EXPECT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    Ptr<IDispatch> content = ContentOf(doc.get());
    Put(content.get(), L"DataBytes", ByteArrayOf(edited));
    // Take hands over the log and empties it, so the events of opening and editing do not mix with
    // those of the save under test.
    doc.Take();
    return content;
}

// Whether this user may open a file with the read-only attribute for writing all the same.
bool ReadOnlyFilesOpenForWriting(const std::wstring& scratch) {
    if (!WriteBytes(scratch, {1}) || !SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_READONLY)) return false;
    HANDLE h = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(scratch.c_str());
    return h != INVALID_HANDLE_VALUE;
}

// Gives head followed by whole from offset from on, which is what a file looks like when its start
// was overwritten and its tail was not. With 1500 new bytes as head, an old file of 5000 and from
// 1500, the result is 1500 new and 3500 old bytes. from must not exceed the size of whole.
std::vector<uint8_t> Join(const std::vector<uint8_t>& head, const std::vector<uint8_t>& whole, size_t from) {
    std::vector<uint8_t> out = head;
    out.insert(out.end(), whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end());
    return out;
}

}  // namespace

// Runs one save per row with a fault at a different stage, then checks that disk, folder, status,
// lock and pointer are as before. A second save without the fault shows that the document is not
// just intact but usable.
TEST_F(DocSaveTest, AFailedSaveLeavesTheOldFileAndTheOpenDocument) {
    const std::vector<uint8_t> old = Pattern(3000, 1), edited = Pattern(5000, 2);
    struct Case {
        const char* name;
        data::DocFileFaults faults;
        HRESULT error;
        Log progress;  // the progress events before the failure
    };
    // n counts bytes: the write is to fail once that many have gone out, and 0 fails the first
    // write.
    auto failAfter = [](int64_t n) {
        data::DocFileFaults f;
        f.failWriteAfter = n;
        return f;
    };
    data::DocFileFaults flush, replace;
    flush.failFlush = true;
    replace.failReplace = true;
    // Each event gives the total, the bytes done and the percentage, and comes before the next
    // block of 1024: 1024 of 5000 is 20.48. The closing event at 100 percent is left out, as none
    // of these saves may get that far.
    const Log all{L"FilePartlyWritten(5000,0,0.00)", L"FilePartlyWritten(5000,1024,20.48)", L"FilePartlyWritten(5000,2048,40.96)",
        L"FilePartlyWritten(5000,3072,61.44)", L"FilePartlyWritten(5000,4096,81.92)"};
    // The expected events follow from the block in which the fault falls. 1500 lies in the second
    // block, so the events at 0 and 1024 are seen. 4096 is exactly four blocks, so the event at
    // 4096 still comes and the last 904 bytes fail. Flush and replace come after the writing and
    // so show all five events.
    const Case cases[] = {
        {"the write fails at once", failAfter(0), kRt57, {all[0]}},
        {"the write fails after 1500 bytes", failAfter(1500), kRt57, {all[0], all[1]}},
        {"the write fails after 4096 bytes", failAfter(4096), kRt57, {all[0], all[1], all[2], all[3], all[4]}},
        {"the flush fails", flush, kRt57, all},
        {"the replace fails", replace, kRt75, all},
    };
    const std::wstring name = folder / L"safe.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedDoc doc;
        // Writes the old bytes again, since the case before ended with a successful save to the
        // same name.
        Ptr<IDispatch> content = OpenEdited(doc, name, old, edited);
        // Set after the document is open and edited, and cleared right after the call, so that
        // neither the preparation nor the second save below meets the fault.
        data::FileFaults() = c.faults;
        Outcome o = TryCall(doc.get(), L"Save");
        data::FileFaults() = {};
        // DISP_E_EXCEPTION is how IDispatch says that the member itself raised an error; the
        // error's own number is checked separately.
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(o.number, c.error) << std::hex << o.number;
        // The log must match as a whole, so a StatusChange or ContentChange slipping out of a
        // failed save would show up here too.
        EXPECT_EQ(doc.Take(), c.progress);

        std::vector<uint8_t> disk;
        ASSERT_TRUE(ReadBytes(name, disk));
        EXPECT_EQ(disk, old) << "the old file is byte for byte as it was";
        EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"safe.txt"})) << "no new file is left behind";
        // Status is a sum of flags: 1 read-only, 2 open, 4 open error, 16 changed. 18 is 2 + 16.
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), 18) << "still open, still changed";
        EXPECT_FALSE(OthersCanWrite(name)) << "and still locked";
        EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
        // The content is heard again and stays writable; a second save succeeds.
        Put(content.get(), L"DataByte", Variant(uint8_t(1)), {Variant(1)});
        // There is no StatusChange beside it, because the document was already changed before this
        // edit.
        EXPECT_EQ(doc.Take(), (Log{L"ContentChange"}));
        ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
        ASSERT_TRUE(ReadBytes(name, disk));
        std::vector<uint8_t> expected = edited;
        // DataByte counts from 1, so the byte put at position 1 is the first one of the file.
        expected[0] = 1;
        EXPECT_EQ(disk, expected);
        EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"safe.txt"}));
    }
}

// Uses the moment in a save when the document has let go of its file and not yet opened it again.
// Three rounds follow one another on the same document, each ending with status 20, and a SaveAs
// to the same name brings it back in between: taken after a good replace, taken after a failed
// one, and taken by a reader that denies writers.
TEST_F(DocSaveTest, AFileTakenBeforeItCouldBeOpenedAgainEndsTheDocument) {
    const std::wstring name = folder / L"taken.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(100)));
    WatchedDoc doc;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))}).ok());
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"saved before it was taken"));
    doc.Take();
    HANDLE taker = INVALID_HANDLE_VALUE;
    // Called by the save just before it opens the file again. Share mode 0 lets nobody else in, so
    // the document's own open must fail while taker lives.
    data::FileFaults().beforeReopen = [&] {
        taker = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    Outcome o = TryCall(doc.get(), L"Save");
    data::FileFaults() = {};
    // The exclusive open can succeed only if the document holds no handle at that moment; without
    // this check the rest would prove nothing.
    ASSERT_NE(taker, INVALID_HANDLE_VALUE);
    EXPECT_EQ(o.number, qelErrOpenFile);
    EXPECT_EQ(o.source, L"Korvel10.DocHand");
    // The text has 25 characters, less than one block, so there is a single progress event. The
    // status then drops the open flag (18 to 16) and gains the error flag (16 + 4 = 20).
    EXPECT_EQ(doc.Take(), (Log{L"FilePartlyWritten(25,0,0.00)", L"StatusChange(16)", L"StatusChange(20)"}));
    EXPECT_FALSE(Bool(Call(doc.get(), L"Opened"))) << "never open while holding no file";
    EXPECT_TRUE(Bool(Call(doc.get(), L"OpenErr")));
    EXPECT_TRUE(Bool(Call(doc.get(), L"Changed")));
    // Must come before the file is read, as the exclusive handle keeps readers out as well.
    CloseHandle(taker);
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "saved before it was taken") << "the new file is in place";
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"taken.txt"}));
    // The content outlived the failure in memory, so SaveAs to the same name writes it and opens
    // the document again, with status 2.
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
    // The replace failing and the old file taken meanwhile: the same end, the old file kept.
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"never written"));
    // Two faults at once: the error reported is the one from opening again, not 75 from the
    // replace, because losing the file is what ends the document.
    data::FileFaults().failReplace = true;
    data::FileFaults().beforeReopen = [&] {
        taker = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    EXPECT_EQ(TryCall(doc.get(), L"Save").number, qelErrOpenFile);
    data::FileFaults() = {};
    CloseHandle(taker);
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 20);
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "saved before it was taken");
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"taken.txt"}));
    // Beside a reader the file is written in place after it was opened again. A reader that
    // denies writers cannot open the file while the document holds it, but gets in while it is
    // closed for the replace: the new content stays in the staged copy, which the error names.
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    // The document holds the file for writing, and Windows refuses an open whose share mode does
    // not allow the access already granted. The SaveAs above has put "never written" on disk,
    // which is therefore the old content in this round.
    EXPECT_FALSE(Reader(name, FILE_SHARE_READ).holding());
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"kept beside"));
    doc.Take();
    Reader sharing(name);
    ASSERT_TRUE(sharing.holding());
    std::unique_ptr<Reader> denying;
    // Succeeds because the document's handle is closed here. From then on this reader's share mode
    // shuts out the document's open for writing.
    data::FileFaults().beforeReopen = [&] { denying = std::make_unique<Reader>(name, FILE_SHARE_READ); };
    o = TryCall(doc.get(), L"Save");
    data::FileFaults() = {};
    ASSERT_TRUE(denying && denying->holding());
    EXPECT_EQ(o.number, qelErrOpenFile);
    const std::vector<std::wstring> staged = StagedIn(folder);
    ASSERT_EQ(staged.size(), 1u);
    // The caller needs the full path of the staged copy, since it is the one place on disk with
    // the new content.
    EXPECT_NE(o.description.find(folder / staged[0]), std::wstring::npos)
        << std::string(o.description.begin(), o.description.end());
    EXPECT_EQ(doc.Take(), (Log{L"FilePartlyWritten(11,0,0.00)", L"StatusChange(16)", L"StatusChange(20)"}));
    ASSERT_TRUE(ReadBytes(folder / staged[0], disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "kept beside");
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "never written") << "the old file is as it was";
    // While this reader lives, the file cannot be opened for writing, so it has to go before the
    // SaveAs.
    denying.reset();
    sharing.Close();
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "kept beside");
    EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
}

// UpdateFromDisk fails in the middle of the file, once for a writable and once for a read-only
// document, and must undo whatever it switched for the reading.
TEST_F(DocSaveTest, AFailedReadRestoresEverythingItSwitched) {
    const std::wstring name = folder / L"read.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(4000)));
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only document" : "writable document");
        WatchedDoc doc;
        ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(readOnly)}).ok());
        Ptr<IDispatch> content = ContentOf(doc.get());
        const int32_t status = I4(Call(doc.get(), L"Status"));
        doc.Take();
        // 2500 of 4000 lies in the third block, so the events at 0, 1024 and 2048 are expected,
        // the last at 51.20 percent.
        data::FileFaults().failReadAfter = 2500;
        EXPECT_EQ(TryCall(doc.get(), L"UpdateFromDisk").number, kRt57);
        data::FileFaults() = {};
        EXPECT_EQ(doc.Take(),
            (Log{L"FilePartlyRead(4000,0,0.00)", L"FilePartlyRead(4000,1024,25.60)", L"FilePartlyRead(4000,2048,51.20)"}));
        EXPECT_EQ(BytesOf(content.get()), Pattern(4000)) << "the content is as it was";
        EXPECT_EQ(Bool(Call(content.get(), L"ReadOnly")), readOnly);
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), status);
        EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
        if (!readOnly) {
            // Shows that the document listens to its content again: were it still cut off, the
            // edit would raise neither event. The document was unchanged, so here the status goes
            // to 18 first.
            Put(content.get(), L"DataString", Variant(L"heard"));
            EXPECT_EQ(doc.Take(), (Log{L"StatusChange(18)", L"ContentChange"}));
        } else {
            // The content of a read-only document must also still refuse to be made writable, not
            // just report that it is read-only.
            EXPECT_EQ(Try(content.get(), L"ReadOnly", DISPATCH_PROPERTYPUT, {Variant(false).raw()}).number, qelErrCallRefused);
        }
    }
}

// The document already has a good file open when opening the second one fails. Opening gives up
// the first file, so afterwards none is open, while the content of the first one stays.
TEST_F(DocSaveTest, AReadFailingInsideOpenFileLeavesNoDocumentOpen) {
    const std::wstring name = folder / L"bad.txt", good = folder / L"good.txt";
    ASSERT_TRUE(WriteBytes(name, Pattern(3000)));
    ASSERT_TRUE(WriteBytes(good, Pattern(10)));
    WatchedDoc doc;
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(good))}).ok());
    doc.Take();
    data::FileFaults().failReadAfter = 1024;
    EXPECT_EQ(TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name)), Variant(true)}).number, kRt57);
    data::FileFaults() = {};
    // 4 is the error flag alone: neither open nor changed.
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 4);
    EXPECT_EQ(BytesOf(ContentOf(doc.get()).get()), Pattern(10));
    // Read-only was asked for in the failed call and must not stick to the content.
    EXPECT_FALSE(Bool(Call(ContentOf(doc.get()).get(), L"ReadOnly")));
    EXPECT_TRUE(OthersCanWrite(name));
}

TEST_F(DocSaveTest, AFileBeyondThirtyTwoBitsIsRefusedBeforeReading) {
    const std::wstring name = folder / L"huge.bin";
    {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        // 2^32 + 5 is 4294967301. Cut to 32 bits it would be 5 and look like a tiny file, which is
        // why the error text below must show the full number.
        end.QuadPart = (1LL << 32) + 5;  // sparse: nothing is written
        ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(h));
        CloseHandle(h);
    }
    WatchedDoc doc;
    Ptr<IDispatch> content = ContentOf(doc.get());
    Put(content.get(), L"DataString", Variant(L"kept"));
    doc.Take();
    Outcome o = TryCall(doc.get(), L"OpenFile", {Variant(std::wstring_view(name))});
    EXPECT_EQ(o.number, qelErrOpenFile);
    EXPECT_NE(o.description.find(L"4294967301"), std::wstring::npos) << std::string(o.description.begin(), o.description.end());
    const Log events = doc.Take();
    // Other events may come, such as a change of status; only reading progress is ruled out.
    for (const auto& e : events) EXPECT_FALSE(e.starts_with(L"FilePartlyRead")) << "nothing was read";
    EXPECT_EQ(Str(Call(content.get(), L"DataString")), L"kept");
    // 16 is there because the content was edited before the open, and the refusal keeps both that
    // edit and its flag.
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 4 | 16);
    DeleteFileW(name.c_str());
}

// The document is opened by a bare name and the current folder is then changed. Save and
// UpdateFromDisk must still reach the first file, although FileName goes on giving the name as it
// was passed.
TEST_F(DocSaveTest, ADocumentOpenedByARelativeNameIsSavedWhereItWasOpened) {
    const std::wstring elsewhere = folder / L"elsewhere";
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(folder / L"rel.txt", Pattern(10)));
    wchar_t before[MAX_PATH];
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // test folder goes away; Windows does not remove a folder that is some process's current one.
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.dir().c_str()));
    Ptr<IDispatch> doc = Create(L"DocHand");
    ASSERT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(L"rel.txt")}).ok());
    EXPECT_EQ(Str(Call(doc.get(), L"FileName")), L"rel.txt");
    // A dialog may change the current folder meanwhile.
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));
    Put(ContentOf(doc.get()).get(), L"DataString", Variant(L"in place"));
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    ASSERT_TRUE(TryCall(doc.get(), L"UpdateFromDisk").ok());
    ASSERT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    SetCurrentDirectoryW(before);
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(folder / L"rel.txt", disk));
    // rel.txt began with ten pattern bytes, so this text can only have come from the save, which
    // ran while the current folder was elsewhere.
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "in place");
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"elsewhere", L"rel.txt"}));
}

// Each row saves twice, without a reader and then beside one, and the two event logs must be
// equal: a caller cannot tell from the events which way the content reached the file.
TEST_F(DocSaveTest, ASaveBesideAReaderPutsTheContentIntoTheFileItself) {
    enum Holder { none, here, otherProgram };
    struct Case {
        const char* name;
        size_t oldSize, newSize;
        Holder holder;
        bool saveAs;  // SaveAs over the read file from another document, else Save
    };
    // The sizes matter when writing into an existing file: longer content must extend it, shorter
    // content must cut off the old tail, and empty content must leave a file of length 0.
    const Case cases[] = {
        {"Save, a reader in this program, the content longer", 3000, 5000, here, false},
        {"Save, a reader in this program, the content shorter", 5000, 3000, here, false},
        {"Save, a reader in this program, the content emptied", 3000, 0, here, false},
        {"Save, another program reading", 5000, 2048, otherProgram, false},
        {"SaveAs over a file another program reads", 3000, 4000, otherProgram, true},
        {"SaveAs over a file read in this program", 4000, 1000, here, true},
    };
    const std::wstring name = folder / L"read.txt", start = folder / L"start.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> old = Pattern(c.oldSize, 1), edited = Pattern(c.newSize, 2);
        // The same save without a reader and then beside one: the same events and bytes.
        auto save = [&](Holder holder) {
            EXPECT_TRUE(WriteBytes(name, old));
            EXPECT_TRUE(WriteBytes(start, Pattern(10)));
            WatchedDoc doc;
            // For SaveAs the document comes from start.txt, so the file being read is one it does
            // not hold yet.
            Ptr<IDispatch> content = c.saveAs ? OpenEdited(doc, start, Pattern(10), edited) : OpenEdited(doc, name, old, edited);
            std::unique_ptr<Reader> reader;
            std::unique_ptr<OtherReader> other;
            // Opened after the document has its file, so the reader has to get along with the
            // document's handle, and the save with the reader's.
            if (holder == here) reader = std::make_unique<Reader>(name);
            if (holder == otherProgram) other = std::make_unique<OtherReader>(name);
            EXPECT_TRUE(holder != here || reader->holding());
            EXPECT_TRUE(holder != otherProgram || other->holding());
            Outcome o =
                c.saveAs ? TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}) : TryCall(doc.get(), L"Save");
            EXPECT_TRUE(o.ok()) << std::hex << o.number << " " << std::string(o.description.begin(), o.description.end());
            // Taken before the further saves below, so the log returned covers just the save being
            // compared.
            const Log events = doc.Take();
            std::vector<uint8_t> disk;
            EXPECT_TRUE(ReadBytes(name, disk));
            EXPECT_EQ(disk, edited) << "the file holds exactly the content";
            if (reader) {
                // The reader's handle was opened before the save. Had the file been replaced by
                // another one, the handle would still show the old bytes.
                EXPECT_EQ(reader->Read(), edited) << "and the reader sees it through its handle";
            }
            EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2) << "open, not changed";
            EXPECT_FALSE(OthersCanWrite(name)) << "still locked";
            EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"read.txt", L"start.txt"})) << "no staged copy is left";
            EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
            // Beside the reader and once it is gone, the document saves on.
            Put(content.get(), L"DataString", Variant(L"again"));
            EXPECT_TRUE(TryCall(doc.get(), L"Save").ok());
            reader.reset();
            other.reset();
            Put(content.get(), L"DataString", Variant(L"once more"));
            EXPECT_TRUE(TryCall(doc.get(), L"Save").ok());
            EXPECT_TRUE(ReadBytes(name, disk));
            EXPECT_EQ(std::string(disk.begin(), disk.end()), "once more");
            EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
            return events;
        };
        const Log plain = save(none);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(plain.back(), c.saveAs ? L"FileSavedAs(" + name + L")" : L"FileSaved");
        // The rows differ in how the file is held, so the plain run serves as the expected log
        // instead of a written list.
        EXPECT_EQ(save(c.holder), plain);
    }
}

TEST_F(DocSaveTest, AReaderThatSharesDeletionKeepsTheOldBytesOfTheReplacedFile) {
    const std::vector<uint8_t> old = Pattern(3000, 1), edited = Pattern(2000, 2);
    const std::wstring name = folder / L"shared.txt";
    WatchedDoc doc;
    Ptr<IDispatch> content = OpenEdited(doc, name, old, edited);
    Reader reader(name, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.holding());
    ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(disk, edited) << "the file was replaced";
    EXPECT_EQ(reader.Read(), old) << "the reader's handle still reads the old file";
    EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
    // The old file, removed, lasts (under a name of the platform's) until the reader lets go.
    reader.Close();
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"shared.txt"}));
    EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
}

TEST_F(DocSaveTest, ASaveOntoAFileMadeReadOnlyRaisesAndChangesNothing) {
    enum Holder { none, here, otherProgram };
    struct Case {
        const char* name;
        Holder holder;
    };
    const Case cases[] = {
        {"nobody else holds the file", none},
        {"a reader in this program", here},
        {"another program reading", otherProgram},
    };
    const std::vector<uint8_t> old = Pattern(3000, 1), edited = Pattern(2000, 2);
    const Log progress{L"FilePartlyWritten(2000,0,0.00)", L"FilePartlyWritten(2000,1024,51.20)"};
    const std::wstring name = folder / L"locked.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedDoc doc;
        Ptr<IDispatch> content = OpenEdited(doc, name, old, edited);
        // The user or another program sets the attribute while the document is open.
        ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
        std::unique_ptr<Reader> reader;
        std::unique_ptr<OtherReader> other;
        if (c.holder == here) reader = std::make_unique<Reader>(name);
        if (c.holder == otherProgram) other = std::make_unique<OtherReader>(name);
        EXPECT_TRUE(c.holder != here || reader->holding());
        EXPECT_TRUE(c.holder != otherProgram || other->holding());
        Outcome o = TryCall(doc.get(), L"Save");
        EXPECT_EQ(o.number, kRt75) << std::hex << o.number;
        EXPECT_EQ(doc.Take(), progress);
        std::vector<uint8_t> disk;
        ASSERT_TRUE(ReadBytes(name, disk));
        EXPECT_EQ(disk, old) << "the file is byte for byte as it was";
        if (reader) {
            EXPECT_EQ(reader->Read(), old);
        }
        EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"locked.txt"})) << "no staged copy is left";
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), 18) << "still open, still changed";
        EXPECT_FALSE(OthersCanWrite(name)) << "and still locked";
        EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
        EXPECT_EQ(BytesOf(content.get()), edited);
        // Once the file may be written again, the same document saves it.
        reader.reset();
        other.reset();
        ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));
        ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
        ASSERT_TRUE(ReadBytes(name, disk));
        EXPECT_EQ(disk, edited);
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
        EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    }
}

TEST_F(DocSaveTest, AReplaceRefusedWithAccessDeniedWritesNothing) {
    // The attribute set after the check, just before the replace: the refusal is no reader's.
    const std::vector<uint8_t> old = Pattern(3000, 1), edited = Pattern(2000, 2);
    const std::wstring name = folder / L"late.txt";
    WatchedDoc doc;
    Ptr<IDispatch> content = OpenEdited(doc, name, old, edited);
    data::FileFaults().beforeReplace = [&] { SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY); };
    Outcome o = TryCall(doc.get(), L"Save");
    data::FileFaults() = {};
    std::vector<uint8_t> disk;
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(disk, old) << "the file is byte for byte as it was";
    EXPECT_EQ(folder.Files(), (std::vector<std::wstring>{L"late.txt"})) << "no staged copy is left";
    // The document opens the file again for writing, which a read-only file refuses unless the
    // system lets this user write it all the same (an administrator under this platform).
    if (ReadOnlyFilesOpenForWriting(folder / L"probe.txt")) {
        EXPECT_EQ(o.number, kRt75) << std::hex << o.number;
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), 18) << "still open, still changed";
    } else {
        EXPECT_EQ(o.number, qelErrOpenFile) << std::hex << o.number;
        EXPECT_EQ(I4(Call(doc.get(), L"Status")), 20) << "changed, and closed: it holds no file";
    }
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(TryCall(doc.get(), L"SaveAs", {Variant(std::wstring_view(name))}).ok());
    ASSERT_TRUE(ReadBytes(name, disk));
    EXPECT_EQ(disk, edited);
    EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
}

// With a reader in the way, the save overwrites the only old file, so a failure can leave it half
// new. The staged copy is then the complete version and must survive, named in the error.
TEST_F(DocSaveTest, AFailureWritingInPlaceKeepsTheNewContentInTheStagedCopy) {
    const std::vector<uint8_t> old = Pattern(5000, 1), edited = Pattern(3000, 2);
    const Log progress{L"FilePartlyWritten(3000,0,0.00)", L"FilePartlyWritten(3000,1024,34.13)",
        L"FilePartlyWritten(3000,2048,68.27)"};
    // Follows the progress events of a save that succeeds: the status is back to 2 before the 100
    // percent event and FileSaved.
    const Log saved{L"StatusChange(2)", L"ContentChange", L"FilePartlyWritten(3000,3000,100.00)", L"FileSaved"};
    struct Case {
        const char* name;
        data::DocFileFaults faults;
        HRESULT error;              // S_OK: the save succeeds
        std::vector<uint8_t> file;  // the document's file afterwards
    };
    // Takes a function that sets one field, so each row below can name its fault in place and
    // leave the others at their defaults.
    auto faults = [](auto set) {
        data::DocFileFaults f;
        set(f);
        return f;
    };
    // The file column shows how far the save got. After 1500 bytes it is 1500 new and 3500 old. If
    // the end cannot be set, all 3000 new bytes are followed by the old 2000. If the flush fails,
    // the file already reads as new, yet the save still counts as failed. A staged copy that
    // cannot be removed is no failure.
    const Case cases[] = {
        {"writing fails at once", faults([](auto& f) { f.failInPlaceWriteAfter = 0; }), kRt57, old},
        {"writing fails after 1500 bytes", faults([](auto& f) { f.failInPlaceWriteAfter = 1500; }), kRt57,
            Join(std::vector<uint8_t>(edited.begin(), edited.begin() + 1500), old, 1500)},
        {"setting the end fails", faults([](auto& f) { f.failSetEnd = true; }), kRt57, Join(edited, old, 3000)},
        {"flushing fails", faults([](auto& f) { f.failInPlaceFlush = true; }), kRt57, edited},
        {"the staged copy cannot be removed", faults([](auto& f) { f.failRemoveStaged = true; }), S_OK, edited},
    };
    const std::wstring name = folder / L"inplace.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its staged copy behind; without this the count of one below would fail
        // from the second case on.
        for (const auto& n : StagedIn(folder)) DeleteFileW((folder / n).c_str());
        WatchedDoc doc;
        Ptr<IDispatch> content = OpenEdited(doc, name, old, edited);
        // Holding the file open is what sends the save down the way of writing in place; without
        // it these faults would not be met.
        Reader reader(name);
        ASSERT_TRUE(reader.holding());
        data::FileFaults() = c.faults;
        Outcome o = TryCall(doc.get(), L"Save");
        data::FileFaults() = {};

        const std::vector<std::wstring> staged = StagedIn(folder);
        ASSERT_EQ(staged.size(), 1u) << "the staged copy stays";
        std::vector<uint8_t> disk;
        ASSERT_TRUE(ReadBytes(folder / staged[0], disk));
        EXPECT_EQ(disk, edited) << "the staged copy holds the whole content";
        ASSERT_TRUE(ReadBytes(name, disk));
        EXPECT_EQ(disk, c.file);
        if (c.error == S_OK) {
            EXPECT_TRUE(o.ok());
            Log expected = progress;
            expected.insert(expected.end(), saved.begin(), saved.end());
            EXPECT_EQ(doc.Take(), expected);
            EXPECT_EQ(I4(Call(doc.get(), L"Status")), 2);
        } else {
            EXPECT_EQ(o.number, c.error) << std::hex << o.number;
            EXPECT_NE(o.description.find(folder / staged[0]), std::wstring::npos)
                << "the error names it: " << std::string(o.description.begin(), o.description.end());
            // No event at 100 percent, even where all bytes were written and only setting the end
            // or flushing failed.
            EXPECT_EQ(doc.Take(), progress);
            EXPECT_EQ(I4(Call(doc.get(), L"Status")), 18) << "still open, still changed";
        }
        EXPECT_FALSE(OthersCanWrite(name)) << "still locked";
        EXPECT_EQ(forms::ScreenPointer(), forms::kPointerDefault);
        // The document goes on: beside the reader, and once the reader is gone.
        Put(content.get(), L"DataString", Variant(L"beside"));
        ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
        // Exactly six bytes through the old handle: the new content is in the same file and the
        // longer remains of the failed save are cut off.
        EXPECT_EQ(reader.Read(), (std::vector<uint8_t>{'b', 'e', 's', 'i', 'd', 'e'}));
        reader.Close();
        Put(content.get(), L"DataString", Variant(L"alone"));
        ASSERT_TRUE(TryCall(doc.get(), L"Save").ok());
        ASSERT_TRUE(ReadBytes(name, disk));
        EXPECT_EQ(std::string(disk.begin(), disk.end()), "alone");
        // The two later saves clean up after themselves and leave the earlier copy alone.
        EXPECT_EQ(StagedIn(folder), staged) << "no other copy is left";
        EXPECT_TRUE(TryCall(doc.get(), L"CloseFile").ok());
    }
}
