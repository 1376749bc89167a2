// A document's progress events while it is saved, and an edit made from a progress handler: it
// is not in the file, so Changed stays true after the Save.
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "com_client.h"
#include "korvel10.h"

using namespace k10example;

namespace {

class DocSink : public Sink {
public:
    // The content pointer is borrowed; Run keeps the owning variable alive longer than the sink.
    explicit DocSink(IDispatch* content) : Sink(DIID_Korvel10_DocHandEvents), content_(content) {}
    bool editOnce = false;

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        if (id == K10_DISPID_DocHandEvents_FilePartlyWritten && args.size() == 3) {
            std::printf("  FilePartlyWritten %ld of %ld bytes, %g%%\n", args[1]->lVal, args[0]->lVal, args[2]->fltVal);
            // Picks an event in the middle of the save: of 2500 bytes, 1024 are written and 1476
            // are still to come, so the first byte has already gone out.
            if (editOnce && args[1]->lVal == 1024) {
                // Cleared before the edit, so that the handler edits once per request.
                editOnce = false;
                Var at(1L), byte(35L);
                // The index comes first and the new value last. Call reverses them, which puts the
                // value at rgvarg[0], where the named property-put argument must be.
                Call(content_, K10_DISPID_QelVariant_DataByte, DISPATCH_PROPERTYPUT, {&at.v, &byte.v});
                std::printf("  the handler edits the content\n");
            }
        } else if (id == K10_DISPID_DocHandEvents_FileSaved) {
            std::printf("  FileSaved\n");
        }
    }

private:
    IDispatch* content_;
};

bool Flag(IDispatch* doc, DISPID id) {
    Var v;
    Call(doc, id, DISPATCH_PROPERTYGET, {}, &v.v);
    // A true VARIANT_BOOL is -1, so the test is against VARIANT_FALSE and not against 1.
    return v.v.boolVal != VARIANT_FALSE;
}

// The first byte of a file, -1 when it cannot be read.
int FirstByte(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    unsigned char b = 0;
    DWORD got = 0;
    // Reading an empty file succeeds with 0 bytes, so the count is checked as well as the result.
    const bool ok = ReadFile(h, &b, 1, &got, nullptr) && got == 1;
    CloseHandle(h);
    return ok ? b : -1;
}

long FileSize(const std::wstring& name) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    // The low half of the size is enough for the 2500 bytes used here; -1 means that the file's
    // attributes could not be read.
    return GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &a) ? static_cast<long>(a.nFileSizeLow) : -1;
}

void Run() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring name = std::wstring(folder) + L"k10_guide_progress.txt";
    // Removes what an interrupted earlier run may have left, so that SaveAs starts without the
    // file.
    DeleteFileW(name.c_str());

    Ref<IDispatch> doc = Create(CLSID_Korvel10_DocHand, DIID_Korvel10_DocHand);
    Var content;
    Call(doc.get(), K10_DISPID_DocHand_Content, DISPATCH_PROPERTYGET, {}, &content.v);
    // Setting the length alone gives the document enough bytes for several progress events; their
    // values do not matter here.
    Var length(2500L);
    Call(content.object(), K10_DISPID_QelVariant_ByteLength, DISPATCH_PROPERTYPUT, {&length.v});

    DocSink sink(content.object());
    {
        Connection c(doc.get(), DIID_Korvel10_DocHandEvents, sink);
        Var file(name.c_str());
        std::printf("SaveAs of 2500 bytes:\n");
        Call(doc.get(), K10_DISPID_DocHand_SaveAs, DISPATCH_METHOD, {&file.v});
        std::printf("  Changed %s, the file holds %ld bytes\n", Flag(doc.get(), K10_DISPID_DocHand_Changed) ? "yes" : "no",
            FileSize(name));
        // Set only now, so that the SaveAs above runs without an edit and serves as the
        // comparison.
        sink.editOnce = true;
        std::printf("Save with an edit from a progress handler:\n");
        Call(doc.get(), K10_DISPID_DocHand_Save, DISPATCH_METHOD);
        // Index 1 is the byte that the handler changed. Content and file are compared before
        // CloseFile, while the document is still open.
        Var first, one(1L);
        Call(content.object(), K10_DISPID_QelVariant_DataByte, DISPATCH_PROPERTYGET, {&one.v}, &first.v);
        std::printf("  Changed %s; the content's first byte is %d, the file's %d\n",
            Flag(doc.get(), K10_DISPID_DocHand_Changed) ? "yes" : "no", first.v.bVal, FirstByte(name));
        Call(doc.get(), K10_DISPID_DocHand_CloseFile, DISPATCH_METHOD);
    }
    DeleteFileW(name.c_str());
}

}  // namespace

int main() { return RunExample("doc_progress", Run); }
