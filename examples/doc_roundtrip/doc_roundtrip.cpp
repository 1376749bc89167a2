// A C++ client of the registered library that edits a document: it starts an untitled document,
// writes text into its content, saves it under a name, edits and saves it again, opens the file
// in a second handler and compares the bytes three ways (content, second handler, the file read
// directly). A sink on the first handler's connection point prints every event as it comes;
// progress events are printed in full, so that their 1024-byte steps show.
//   doc_roundtrip [PATH]     PATH defaults to a new file in the temporary folder, removed at the end
// Every call goes through IDispatch by member name, as a script makes it.
#include <windows.h>
#include <ocidl.h>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>
#include "com/latebound.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// The event interface of DocHand, {2E8D9747-CD3C-4D45-9E03-A21FC31E1D90}.
constexpr GUID kDocHandEvents = {0x2e8d9747, 0xcd3c, 0x4d45, {0x9e, 0x03, 0xa2, 0x1f, 0xc3, 0x1e, 0x1d, 0x90}};

// Prints the events of a document handler.
class PrintingSink : public IDispatch {
public:
    virtual ~PrintingSink() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kDocHandEvents)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    // The sink lives on the heap and deletes itself with its last reference. The count is copied
    // to n first because refs_ no longer exists after the delete.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = --refs_;
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
        // Indexed by DISPID, so the order of the names matters: events 1 to 12 find their name at
        // their own index, and slot 0 serves every other id.
        static const wchar_t* const kNames[] = {L"?", L"ContentChange", L"FileClose", L"FileNameChange", L"FileOpen",
            L"FilePartlyRead", L"FilePartlyWritten", L"FileRead", L"FileSaved", L"FileSavedAs", L"FileTitleChanged",
            L"NewFile", L"StatusChange"};
        std::wstring line = L"  event ";
        line += id >= 1 && id <= 12 ? kNames[id] : kNames[0];
        if (dp && dp->cArgs) {
            line += L"(";
            // Arguments arrive last first, so counting down prints them in declaration order. The
            // test comes before the decrement, which keeps the unsigned index from wrapping: with
            // three arguments the body sees 2, 1, 0 and adds a comma after the first two.
            for (UINT i = dp->cArgs; i-- > 0;) {
                Variant text;
                // An argument that has no text form leaves its place empty, and the commas still
                // show its position.
                if (SUCCEEDED(VariantChangeType(text.put(), &dp->rgvarg[i], 0, VT_BSTR)))
                    line += text.raw().bstrVal ? text.raw().bstrVal : L"";
                if (i) line += L", ";
            }
            line += L")";
        }
        std::printf("%ls\n", line.c_str());
        return S_OK;
    }

private:
    // Starts at 1 for the code that creates the object, so the creator's pointer must take over
    // that reference and not add one.
    LONG refs_ = 1;
};

Variant Get(IDispatch* obj, const wchar_t* name) { return k10::com::InvokeByName(obj, name, DISPATCH_PROPERTYGET, {}); }

void Put(IDispatch* obj, const wchar_t* name, Variant value) {
    k10::com::InvokeByName(obj, name, DISPATCH_PROPERTYPUT, std::span<VARIANT>(value.ptr(), 1));
}

Variant Call(IDispatch* obj, const wchar_t* name, std::vector<Variant> args = {}) {
    std::vector<VARIANT> raw;
    // The raw VARIANTs are plain copies that own nothing. The strings and objects in them belong
    // to args, which lives until the call has returned.
    for (auto& a : args) raw.push_back(a.raw());
    return k10::com::InvokeByName(obj, name, DISPATCH_METHOD, std::span<VARIANT>(raw));
}

Ptr<IDispatch> Object(const Variant& v) {
    // A variant can have the object type and still hold a null pointer, so both are checked before
    // the pointer is used.
    if (v.raw().vt != VT_DISPATCH || !v.raw().pdispVal) throw std::runtime_error("an object was expected");
    return Ptr<IDispatch>(v.raw().pdispVal);
}

Ptr<IDispatch> Create(const wchar_t* progId) {
    CLSID clsid;
    Ptr<IDispatch> obj;
    if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, obj.putVoid())))
        throw std::runtime_error("the library's classes cannot be created (is the library registered?)");
    return obj;
}

std::string Text(const Variant& v) {
    Variant s;
    // A value without a text form becomes an empty string, which Run then reports as a difference,
    // since its own text is never empty.
    if (FAILED(VariantChangeType(s.put(), const_cast<VARIANT*>(v.ptr()), 0, VT_BSTR))) return {};
    // The length comes from the BSTR and not from a terminator, so a zero character inside the
    // text does not cut the comparison short.
    const std::wstring w(s.raw().bstrVal, SysStringLen(s.raw().bstrVal));
    return std::string(w.begin(), w.end());  // the example writes ASCII only
}

std::string FileBytes(const std::wstring& path) {
    // Run reads the file while the second handler still has the document open, so the open allows
    // other handles that read or write.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("the saved file cannot be read");
    std::string out(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(h);
    // Cuts the buffer to what was really read. A failed read leaves got at 0, and the empty result
    // shows up as a difference in Run.
    out.resize(got);
    return out;
}

// Returns 0 when all three copies of the text agree and 1 when they differ; a step that fails
// throws and is reported by wmain.
int Run(int argc, wchar_t** argv) {
    std::wstring path;
    const bool temporary = argc < 2;
    if (temporary) {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        // The process id in the name keeps two runs at the same time from writing to the same
        // file.
        path = std::wstring(dir) + L"k10_doc_roundtrip_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    } else {
        path = argv[1];
    }
    auto doc = Create(L"Korvel10.DocHand");
    Ptr<IConnectionPointContainer> cpc;
    Ptr<IConnectionPoint> cp;
    DWORD cookie = 0;
    if (FAILED(doc->QueryInterface(IID_IConnectionPointContainer, cpc.putVoid())) ||
        FAILED(cpc->FindConnectionPoint(kDocHandEvents, cp.put())))
        throw std::runtime_error("DocHand has no connection point for its events");
    auto sink = Ptr<PrintingSink>::adopt(new PrintingSink);
    // Advised before the first call on the document, so that events raised by NewFile are printed
    // too. The second handler gets no sink, so its events stay silent.
    if (FAILED(cp->Advise(sink.get(), &cookie))) throw std::runtime_error("Advise failed");

    std::printf("doc_roundtrip: a new untitled document\n");
    Call(doc.get(), L"NewFile");
    auto content = Object(Get(doc.get(), L"Content"));
    std::string text;
    // Each line has 31 characters besides its number, and the numbers 1 to 150 have 342 digits:
    // 150 * 31 + 342 = 4992 bytes, enough for several progress events of 1024 bytes.
    for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + " of the example document\r\n";
    std::printf("doc_roundtrip: writing %zu bytes into the content\n", text.size());
    Put(content.get(), L"DataString", Variant(std::wstring_view(std::wstring(text.begin(), text.end()))));
    std::printf("doc_roundtrip: SaveAs %ls\n", path.c_str());
    Call(doc.get(), L"SaveAs", {Variant(std::wstring_view(path))});

    const std::string added = "a last line added after the first save\r\n";
    text += added;
    std::printf("doc_roundtrip: appending a line and saving again\n");
    // The whole text is set again, not just the new line: 4992 + 40 = 5032 bytes. Keeping text
    // equal to the content is what makes the final comparison valid.
    Put(content.get(), L"DataString", Variant(std::wstring_view(std::wstring(text.begin(), text.end()))));
    Call(doc.get(), L"Save");
    std::printf("doc_roundtrip: Changed is now %s\n", Get(doc.get(), L"Changed").raw().boolVal ? "True" : "False");
    Call(doc.get(), L"CloseFile");

    std::printf("doc_roundtrip: opening the file again, read-only, in a second handler\n");
    auto reader = Create(L"Korvel10.DocHand");
    Call(reader.get(), L"OpenFile", {Variant(std::wstring_view(path)), Variant(true)});
    // The temporary pointer to the Content object lives until the end of the full expression, so
    // the raw pointer from get() stays valid during the property call.
    const std::string again = Text(Get(Object(Get(reader.get(), L"Content")).get(), L"DataString"));
    // Reads the file without the library, so a mistake that the handler makes alike in writing and
    // in reading would still be seen.
    const std::string disk = FileBytes(path);
    Call(reader.get(), L"CloseFile");
    cp->Unadvise(cookie);
    // Only the file named by this program is removed; a path given on the command line stays for
    // the user to inspect.
    if (temporary) DeleteFileW(path.c_str());

    const bool same = again == text && disk == text;
    std::printf("doc_roundtrip: %zu bytes written, %zu read back by the handler, %zu on disk: %s\n", text.size(),
        again.size(), disk.size(), same ? "identical" : "DIFFERENT");
    return same ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (FAILED(OleInitialize(nullptr))) return 1;
    int rc = 1;
    try {
        rc = Run(argc, argv);
    } catch (const k10::com::Error& e) {
        std::fprintf(stderr, "doc_roundtrip: %ls: %ls (0x%08lX)\n", e.source.c_str(), e.description.c_str(),
            static_cast<unsigned long>(e.number));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "doc_roundtrip: %s\n", e.what());
    }
    OleUninitialize();
    return rc;
}
