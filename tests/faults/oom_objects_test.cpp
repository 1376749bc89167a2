// Forced allocation failures in documents, charts and the creation of objects: each ends in
// success or runtime error 7 (E_OUTOFMEMORY from a class factory) and leaves the object, its
// picture and its files as they were.
#include <gtest/gtest.h>
#include <olectl.h>
#include <string>
#include <vector>
#include "support/areas/chart.h"
#include "com/classinfo.h"
#include "com/entry.h"
#include "support/areas/dochand.h"
#include "faults/sweep.h"

namespace k10::test {
namespace {

constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// The folder of this suite's files, and a document of 5000 bytes in it.
const DocFolder& Folder() {
    static const DocFolder f;
    return f;
}
std::wstring Existing() {
    std::wstring name = Folder() / L"existing.bin";
    WriteBytes(name, Pattern(5000));
    return name;
}
std::wstring Target() { return Folder() / L"target.bin"; }

std::wstring FileState(const std::wstring& name) {
    std::vector<uint8_t> b;
    return ReadBytes(name, b) ? Digest(b) : L"(none)";
}

// The content and the files: a failed open is defined to close the document first and to leave
// none open (OpenErr), so these are what it must leave unchanged.
std::wstring FilesState(IDispatch* doc) {
    return Digest(BytesOf(ContentOf(doc).get())) + L" existing " + FileState(Existing()) + L" target " + FileState(Target()) +
           L" files " + std::to_wstring(Folder().Files().size());
}
std::wstring DocState(IDispatch* doc) {
    return Str(Call(doc, L"FileName")) + L" opened " + Str(Call(doc, L"Opened")) + L" changed " + Str(Call(doc, L"Changed")) +
           L" status " + Str(Call(doc, L"Status")) + L" " + FilesState(doc) + L" held " +
           std::to_wstring(Folder().HeldFiles().size());
}

Ptr<IDispatch> NewDoc() {
    DeleteFileW(Target().c_str());
    return Create(L"DocHand");
}
Ptr<IDispatch> OpenedDoc() {
    Ptr<IDispatch> doc = NewDoc();
    EXPECT_TRUE(TryCall(doc.get(), L"OpenFile", {Variant(Existing())}).ok());
    Put(ContentOf(doc.get()).get(), L"DataBytes", ByteArrayOf(Pattern(3000, 11)));
    return doc;
}
// An open document watched by a sink: saving it hands the listeners a copy of the content.
Ptr<IDispatch> WatchedOpenDoc() {
    Kept().clear();  // the last one holds the file
    auto watched = std::make_shared<WatchedDoc>(OpenedDoc());
    Kept().push_back(watched);
    return watched->obj;
}

Ptr<IDispatch> NewDocWithContent() {
    Ptr<IDispatch> doc = NewDoc();
    Call(doc.get(), L"NewFile");
    Put(ContentOf(doc.get()).get(), L"DataBytes", ByteArrayOf(Pattern(4000, 3)));
    return doc;
}

// A chart of two entries drawn once, and what a client sees of it: its size, errors and pixels.
Ptr<IDispatch> DrawnChart() {
    frame::UnloadLibrary();  // the charts and sets of the last call go
    ChartEnv env;
    Ptr<IDispatch> chart = env.NewChart(L"c");
    AddEntry(chart.get(), L"f", L"SIN(x)*x", -5, 5, -5, 5, 0.1);
    AddEntry(chart.get(), L"g", L"x^2/4-1", -5, 5, -5, 5, 0.05);
    Put(chart.get(), L"PictureWidth", Variant(2000.0f));
    Call(chart.get(), L"Draw");
    return chart;
}
std::wstring ChartSize(IDispatch* chart) { return Str(Call(chart, L"PictureWidth")) + L"x" + Str(Call(chart, L"PictureHeight")); }
std::wstring ChartState(IDispatch* chart) {
    std::wstring s = ChartSize(chart) + L":";
    Ptr<IDispatch> disp = Obj(Call(chart, L"Picture"));
    Ptr<IPicture> pic;
    if (disp) disp->QueryInterface(IID_IPicture, pic.putVoid());
    OLE_HANDLE handle = 0;
    if (pic) pic->get_Handle(&handle);
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP info{};
    GetObjectW(bmp, sizeof(info), &info);
    std::vector<DWORD> bits(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(bi.bmiHeader), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bmp, 0, static_cast<UINT>(info.bmHeight), bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return s + std::to_wstring(info.bmWidth) + L"x" + std::to_wstring(info.bmHeight) + L" " + Digest(bits);
}

const FaultCase kCases[] = {
    {"DocHand.OpenFile", NewDoc, L"OpenFile", kGet, [] { return std::vector<Variant>{Variant(Existing())}; }, FilesState},
    {"DocHand.OpenFile over an open one", OpenedDoc, L"OpenFile", kGet,
        [] {
            return std::vector<Variant>{Variant(Existing()), Variant(true)};
        },
        FilesState},
    {"DocHand.Save", OpenedDoc, L"Save", kGet, {}, DocState},
    {"DocHand.Save with listeners", WatchedOpenDoc, L"Save", kGet, {}, DocState},
    {"DocHand.SaveAs", NewDocWithContent, L"SaveAs", kGet, [] { return std::vector<Variant>{Variant(Target())}; }, DocState},
    {"DocHand.UpdateFromDisk", OpenedDoc, L"UpdateFromDisk", kGet, {}, DocState},
    {"DocHand.Content get", OpenedDoc, L"Content", kGet, {}, DocState},
    // Draw clears the picture first and ends where a failure stops it.
    {"Chart.Draw", DrawnChart, L"Draw", kGet, {}, ChartSize},
    {"Chart.PictureWidth into a new picture", DrawnChart, L"PictureWidth", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(3000.0f)}; }, ChartState},
    {"Chart.PictureHeight into a new picture", DrawnChart, L"PictureHeight", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(2500.0f)}; }, ChartState},
    {"Chart.Picture", DrawnChart, L"Picture", kGet, {}, ChartState},
    {"Chart.Errors", DrawnChart, L"Errors", kGet, {}, ChartState},
};

INSTANTIATE_TEST_SUITE_P(Objects, OutOfMemory, ::testing::ValuesIn(kCases), CaseName);

// A class factory out of memory answers E_OUTOFMEMORY (or the creator's error) and leaks nothing.
TEST(OutOfMemoryCreation, EveryCreatableClassAnswersOrFailsCleanly) {
    for (const com::ClassInfo* ci : com::TheLibrary().classes) {
        if (!(ci->flags & com::cCreatable)) continue;
        const std::string name = Narrow(ci->name);
        Ptr<IClassFactory> f;
        ASSERT_EQ(com::GetClassObject(ci->clsid, IID_IClassFactory, f.putVoid()), S_OK) << name;
        for (long n = 1;; ++n) {
            Ptr<IDispatch> d;
            com::faults::Arm(n);
            HRESULT hr = f->CreateInstance(nullptr, IID_IDispatch, d.putVoid());
            long reached = com::faults::Disarm();
            if (reached >= n) sweep::NoteSite();
            if (reached < n) {
                EXPECT_EQ(hr, S_OK) << name;
                std::printf("k10: creating %s: %ld allocation failures forced\n", name.c_str(), n - 1);
                break;
            }
            EXPECT_EQ(SUCCEEDED(hr), d.get() != nullptr) << name << " n=" << n;
            if (FAILED(hr)) {
                EXPECT_TRUE(hr == E_OUTOFMEMORY || (hr & 0xFFFF0000) == 0x800A0000) << name << std::hex << hr;
            }
        }
        f = {};
        frame::UnloadLibrary();
        EXPECT_EQ(LiveObjects(), 0) << name;
    }
}

}  // namespace
}  // namespace k10::test

namespace k10::test {
namespace {

// An enumerator that runs out of memory answers E_OUTOFMEMORY, hands out nothing and goes on
// where it was: the next call gets the items that the failed one did not.
TEST(OutOfMemoryEnumeration, NextHandsOutNothingAndLosesNoItem) {
    Ptr<IDispatch> list = Create(L"List");
    Put(list.get(), L"ListString", Variant(L"a b c d e"));
    for (long n = 1;; ++n) {
        Outcome o = TryId(list.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
        ASSERT_EQ(o.value.vt(), VT_UNKNOWN);
        Ptr<IEnumVARIANT> e;
        ASSERT_EQ(o.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, e.putVoid()), S_OK);
        ASSERT_EQ(e->Skip(1), S_OK);
        Variant out[3];
        ULONG fetched = 99;
        com::faults::Arm(n);
        HRESULT hr = e->Next(3, out[0].ptr(), &fetched);
        long reached = com::faults::Disarm();
        if (reached >= n) sweep::NoteSite();
        if (reached < n) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(Str(out[0]) + Str(out[1]) + Str(out[2]), L"bcd");
            std::printf("k10: IEnumVARIANT::Next: %ld allocation failures forced\n", n - 1);
            break;
        }
        if (hr == S_OK) continue;
        EXPECT_EQ(hr, E_OUTOFMEMORY) << "n=" << n;
        EXPECT_EQ(fetched, 0u) << "n=" << n;
        for (const Variant& v : out) EXPECT_EQ(v.vt(), VT_EMPTY) << "n=" << n;
        ASSERT_EQ(e->Next(3, out[0].ptr(), &fetched), S_OK);
        EXPECT_EQ(Str(out[0]) + Str(out[1]) + Str(out[2]), L"bcd") << "n=" << n << ": items lost by the failed call";
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace k10::test

namespace k10::test {
namespace {

// The interfaces beside IDispatch answer E_OUTOFMEMORY with nothing handed out, and leak nothing.
using InterfaceCall = std::function<HRESULT(void** out)>;
struct InterfaceCase {
    const char* name;
    std::function<InterfaceCall()> prepare;  // sets up unarmed; the call is then made armed
};

Ptr<IConnectionPointContainer> CounterPoints() {
    Ptr<IConnectionPointContainer> c;
    Create(L"Counter")->QueryInterface(IID_IConnectionPointContainer, c.putVoid());
    return c;
}

const InterfaceCase kInterfaceCases[] = {
    {"IConnectionPointContainer::EnumConnectionPoints",
        [] {
            return InterfaceCall([c = CounterPoints()](void** out) {
                return c->EnumConnectionPoints(reinterpret_cast<IEnumConnectionPoints**>(out));
            });
        }},
    {"IConnectionPoint::EnumConnections",
        [] {
            Ptr<IConnectionPoint> p;
            CounterPoints()->FindConnectionPoint(frame::guids::kEventsCounter, p.put());
            return InterfaceCall([p](void** out) { return p->EnumConnections(reinterpret_cast<IEnumConnections**>(out)); });
        }},
    {"IEnumVARIANT::Clone",
        [] {
            Ptr<IDispatch> list = Create(L"List");
            Put(list.get(), L"ListString", Variant(L"a b"));
            Outcome o = TryId(list.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
            Ptr<IEnumVARIANT> e;
            o.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, e.putVoid());
            return InterfaceCall([e](void** out) { return e->Clone(reinterpret_cast<IEnumVARIANT**>(out)); });
        }},
    {"DllGetClassObject",
        [] {
            return InterfaceCall(
                [](void** out) { return com::GetClassObject(frame::guids::kClsidList, IID_IClassFactory, out); });
        }},
};

TEST(OutOfMemoryInterfaces, AnswerOutOfMemoryWithNothingHandedOut) {
    for (const InterfaceCase& c : kInterfaceCases) {
        for (long n = 1;; ++n) {
            void* out = reinterpret_cast<void*>(1);
            HRESULT hr;
            long reached;
            {
                InterfaceCall call = c.prepare();
                com::faults::Arm(n);
                hr = call(&out);
                reached = com::faults::Disarm();
            }
            if (reached >= n) sweep::NoteSite();
            if (reached < n) {
                EXPECT_EQ(hr, S_OK) << c.name;
                std::printf("k10: %s: %ld allocation failures forced\n", c.name, n - 1);
            }
            if (SUCCEEDED(hr)) {
                EXPECT_NE(out, nullptr) << c.name;
                if (out) static_cast<IUnknown*>(out)->Release();
            } else {
                EXPECT_EQ(hr, E_OUTOFMEMORY) << c.name << " n=" << n;
                EXPECT_EQ(out, nullptr) << c.name << " n=" << n;
            }
            if (reached < n) break;
        }
        frame::UnloadLibrary();
        EXPECT_EQ(LiveObjects(), 0) << c.name;
    }
}

}  // namespace
}  // namespace k10::test
