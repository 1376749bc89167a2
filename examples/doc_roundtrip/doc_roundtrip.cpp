// A document's round trip: a new untitled document gets text, is saved under a name, edited and
// saved again, then opened read-only in a second handler, and the bytes are compared three ways
// (what was written, what the second handler reads, what the file holds). A sink on the first
// handler's connection point prints every event as it comes, progress in full, so that the
// steps of 1024 bytes show. Names in the temporary folder are printed as %TEMP%\NAME.
//   doc_roundtrip [PATH]     PATH defaults to k10_doc_roundtrip.txt in the temporary folder,
//                            removed at the end
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include <string>
#include "com_client.h"
#include "korvel10.h"

using namespace k10example;

namespace {

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    return n && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}

// A path with the temporary folder written as %TEMP%\, so that the output is the same everywhere.
std::wstring Shown(std::wstring text) {
    const std::wstring temp = TempFolder();
    if (!temp.empty() && text.compare(0, temp.size(), temp) == 0) text = L"%TEMP%\\" + text.substr(temp.size());
    return text;
}

class PrintingSink : public Sink {
public:
    PrintingSink() : Sink(DIID_Korvel10_DocHandEvents) {}

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>& args) override {
        struct Name {
            DISPID id;
            const char* text;
        };
        static const Name kNames[] = {{K10_DISPID_DocHandEvents_ContentChange, "ContentChange"},
            {K10_DISPID_DocHandEvents_FileClose, "FileClose"}, {K10_DISPID_DocHandEvents_FileNameChange, "FileNameChange"},
            {K10_DISPID_DocHandEvents_FileOpen, "FileOpen"}, {K10_DISPID_DocHandEvents_FilePartlyRead, "FilePartlyRead"},
            {K10_DISPID_DocHandEvents_FilePartlyWritten, "FilePartlyWritten"}, {K10_DISPID_DocHandEvents_FileRead, "FileRead"},
            {K10_DISPID_DocHandEvents_FileSaved, "FileSaved"}, {K10_DISPID_DocHandEvents_FileSavedAs, "FileSavedAs"},
            {K10_DISPID_DocHandEvents_FileTitleChanged, "FileTitleChanged"}, {K10_DISPID_DocHandEvents_NewFile, "NewFile"},
            {K10_DISPID_DocHandEvents_StatusChange, "StatusChange"}};
        const char* name = "?";
        for (const Name& n : kNames)
            if (n.id == id) name = n.text;
        std::wstring line;
        for (VARIANT* a : args) {
            Var copy;
            VariantCopyInd(&copy.v, a);
            line += (line.empty() ? L"" : L", ") + Shown(copy.text());
        }
        std::printf(args.empty() ? "  event %s\n" : "  event %s(%ls)\n", name, line.c_str());
    }
};

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }  // ASCII only here
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A command line argument, in the ANSI code page.
std::wstring FromAnsi(const char* s) {
    std::wstring out(MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), static_cast<int>(out.size()));
    if (!out.empty()) out.pop_back();  // the terminating zero
    return out;
}

std::string FileBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("the saved file cannot be read");
    std::string out(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    const BOOL read = ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(h);
    if (!read) throw std::runtime_error("the saved file cannot be read");
    out.resize(got);
    return out;
}

void SetText(IDispatch* content, const std::string& text) {
    Var value(Wide(text).c_str());
    Call(content, K10_DISPID_QelVariant_DataString, DISPATCH_PROPERTYPUT, {&value.v});
}

bool RoundTrip(const std::wstring& path) {
    Ref<IDispatch> doc = Create(CLSID_Korvel10_DocHand, DIID_Korvel10_DocHand);
    PrintingSink sink;
    Connection connection(doc.get(), DIID_Korvel10_DocHandEvents, sink);

    std::printf("doc_roundtrip: a new untitled document\n");
    Call(doc.get(), K10_DISPID_DocHand_NewFile, DISPATCH_METHOD);
    Var content;
    Call(doc.get(), K10_DISPID_DocHand_Content, DISPATCH_PROPERTYGET, {}, &content.v);
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + " of the example document\r\n";
    std::printf("doc_roundtrip: writing %u bytes into the content\n", static_cast<unsigned>(text.size()));
    SetText(content.object(), text);
    std::printf("doc_roundtrip: SaveAs %ls\n", Shown(path).c_str());
    Var file(path.c_str());
    Call(doc.get(), K10_DISPID_DocHand_SaveAs, DISPATCH_METHOD, {&file.v});

    text += "a last line added after the first save\r\n";
    std::printf("doc_roundtrip: appending a line and saving again\n");
    SetText(content.object(), text);
    Call(doc.get(), K10_DISPID_DocHand_Save, DISPATCH_METHOD);
    Var changed;
    Call(doc.get(), K10_DISPID_DocHand_Changed, DISPATCH_PROPERTYGET, {}, &changed.v);
    std::printf("doc_roundtrip: Changed is now %s\n", changed.v.boolVal ? "True" : "False");
    Call(doc.get(), K10_DISPID_DocHand_CloseFile, DISPATCH_METHOD);

    std::printf("doc_roundtrip: opening the file again, read-only, in a second handler\n");
    Ref<IDispatch> reader = Create(CLSID_Korvel10_DocHand, DIID_Korvel10_DocHand);
    Var readOnly(true), again, read;
    Call(reader.get(), K10_DISPID_DocHand_OpenFile, DISPATCH_METHOD, {&file.v, &readOnly.v});
    Call(reader.get(), K10_DISPID_DocHand_Content, DISPATCH_PROPERTYGET, {}, &again.v);
    Call(again.object(), K10_DISPID_QelVariant_DataString, DISPATCH_PROPERTYGET, {}, &read.v);
    const std::string back = Narrow(read.text());
    const std::string disk = FileBytes(path);
    Call(reader.get(), K10_DISPID_DocHand_CloseFile, DISPATCH_METHOD);

    const bool same = back == text && disk == text;
    std::printf("doc_roundtrip: %u bytes written, %u read back by the handler, %u on disk: %s\n",
        static_cast<unsigned>(text.size()), static_cast<unsigned>(back.size()), static_cast<unsigned>(disk.size()),
        same ? "identical" : "DIFFERENT");
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const bool temporary = argc < 2;
    const std::wstring path = temporary ? TempFolder() + L"k10_doc_roundtrip.txt" : FromAnsi(argv[1]);
    bool same = false;
    const int rc = RunExample("doc_roundtrip", [&] { same = RoundTrip(path); });
    if (temporary) DeleteFileW(path.c_str());
    return rc != 0 ? rc : same ? 0 : 1;
}
