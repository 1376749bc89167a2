// The about box: the sliding arithmetic, collecting the lines, the icon loader's id range, refused
// calls (no window), and the dialog itself on the display, watched from a second thread.
#include <gtest/gtest.h>
#include <olectl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>
#include "about/icon.h"
#include "about/show_about.h"
#include "about/slide.h"
#include "support/areas/about_capture.h"
#include "com/error.h"
#include "com/safearray.h"
#include "forms/twips.h"
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;
using forms::PixelsToTwips;
using forms::TwipsToPixels;

namespace {

constexpr wchar_t kDialogClass[] = L"Korvel10.Dialog";

// Builds a zero-based array of Variants. VariantCopy gives each element its own copy, so the
// temporaries in items may die afterwards. The inner scope ends the data access before the array
// is released into the returned Variant.
Variant Arr(std::initializer_list<Variant> items) {
    com::SafeArray sa = com::NewVector(VT_VARIANT, 0, static_cast<long long>(items.size()));
    {
        com::ArrayData data(sa.get());
        VARIANT* out = data.as<VARIANT>();
        for (const Variant& v : items) VariantCopy(out++, const_cast<VARIANT*>(&v.raw()));
    }
    return Variant::array(sa.release(), VT_VARIANT);
}

// The picture goes on owning the handle, so pic must outlive every use of the result.
HICON IconHandle(IPictureDisp* pic) {
    com::Ptr<IPicture> p;
    pic->QueryInterface(IID_IPicture, p.putVoid());
    OLE_HANDLE h = 0;
    p->get_Handle(&h);
    return reinterpret_cast<HICON>(static_cast<UINT_PTR>(h));
}

// Counts the dialog windows made on this thread while it lives.
class DialogCreations {
public:
    // The hook covers the current thread only, so the object has to be made on the thread that
    // calls ShowAbout. One at a time: current_ holds a single object and the destructor clears it.
    DialogCreations() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) { current_ = this; }
    ~DialogCreations() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    int count() const { return count_; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wp, LPARAM lp) {
        // The hook is called before the window is finished, so a dialog that is created and
        // destroyed again at once still counts. The panel, labels and button arrive here too and
        // are sorted out by their class.
        if (code == HCBT_CREATEWND && current_) {
            auto* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
            // lpszClass may be an atom instead of a pointer; reading an atom as a string would
            // access an invalid address.
            if (!IS_INTRESOURCE(cs->lpszClass) && std::wstring(cs->lpszClass) == kDialogClass) ++current_->count_;
        }
        // The result has to be passed on, since a nonzero value for HCBT_CREATEWND would prevent
        // the window.
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    // A hook procedure gets no pointer of the caller's, so it finds its object here; thread_local
    // matches the reach of the hook.
    static thread_local DialogCreations* current_;
    HHOOK hook_;
    int count_ = 0;
};
thread_local DialogCreations* DialogCreations::current_ = nullptr;

// One row of the dialog as a window shows it: pixels relative to the panel's client area.
struct Row {
    std::wstring text;
    RECT r{};
    LOGFONTW font{};
    std::wstring face;      // the face the font resolves to
    int liberationWidth{};  // the text's width in Liberation Sans of the same size and style
};

HWND PanelOf(HWND dialog) { return FindWindowExW(dialog, nullptr, L"Korvel10.Panel", nullptr); }

// Called on the dialog's own thread by TickLog and on the watcher's thread by Watch. From the
// watcher, the text and font requests are messages that the dialog's thread has to answer, so they
// wait until it handles messages.
std::vector<Row> RowsOf(HWND dialog) {
    std::vector<Row> rows;
    HWND panel = PanelOf(dialog);
    for (HWND h = FindWindowExW(panel, nullptr, L"Korvel10.Label", nullptr); h;
         h = FindWindowExW(panel, h, L"Korvel10.Label", nullptr)) {
        Row row;
        wchar_t text[512] = {};
        GetWindowTextW(h, text, 512);
        row.text = text;
        if (auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0))) {
            GetObjectW(font, sizeof row.font, &row.font);
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            wchar_t face[LF_FACESIZE] = {};
            GetTextFaceW(dc, LF_FACESIZE, face);
            row.face = face;
            // Only the face name changes, so height, weight and italics are the same and the two
            // widths can be compared.
            LOGFONTW lf = row.font;
            lstrcpynW(lf.lfFaceName, L"Liberation Sans", LF_FACESIZE);
            HFONT liberation = CreateFontIndirectW(&lf);
            SelectObject(dc, liberation);
            SIZE ext{};
            GetTextExtentPoint32W(dc, row.text.c_str(), static_cast<int>(row.text.size()), &ext);
            row.liberationWidth = ext.cx;
            // GDI does not delete a font that is selected into a device context, so the old one
            // goes back first.
            SelectObject(dc, old);
            DeleteObject(liberation);
            ReleaseDC(nullptr, dc);
        }
        GetWindowRect(h, &row.r);
        // A RECT is two POINTs in a row, hence the count of 2; this turns screen coordinates into
        // those of the panel.
        MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&row.r), 2);
        rows.push_back(row);
    }
    // FindWindowExW walks the children in Z order, which says nothing about their position. Sorted
    // by top, index k is the k-th line shown, and the tests rely on that.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.r.top < b.r.top; });
    return rows;
}

std::vector<int> LeftsOf(const std::vector<Row>& rows) {
    std::vector<int> lefts;
    for (const Row& r : rows) lefts.push_back(r.r.left);
    return lefts;
}

// On the dialog's thread: the rows' Left (pixels) seen at every tick of the dialog's timer, that is
// the state after the ticks before it.
class TickLog {
public:
    // Like DialogCreations, this has to be made on the thread that runs the dialog, and only one
    // may live there at a time.
    TickLog() : hook_(SetWindowsHookExW(WH_GETMESSAGE, OnMessage, nullptr, GetCurrentThreadId())) { current_ = this; }
    ~TickLog() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    std::vector<std::vector<int>> states;

private:
    static LRESULT CALLBACK OnMessage(int code, WPARAM wp, LPARAM lp) {
        auto* m = reinterpret_cast<MSG*>(lp);
        // The hook sees a message after it is taken from the queue and before it is dispatched, so
        // the rows have not yet moved for this tick. PM_REMOVE leaves out messages that are only
        // peeked at, which would otherwise be logged twice.
        if (code >= 0 && wp == PM_REMOVE && current_ && m->message == WM_TIMER) {
            wchar_t cls[64] = {};
            GetClassNameW(m->hwnd, cls, 64);
            // Timers of other windows on the thread are ignored; they would add states that belong
            // to no step of the slide.
            if (std::wstring(cls) == kDialogClass) current_->states.push_back(LeftsOf(RowsOf(m->hwnd)));
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static thread_local TickLog* current_;
    HHOOK hook_;
};
thread_local TickLog* TickLog::current_ = nullptr;

// What the watcher saw of the settled dialog.
struct Settled {
    // The watcher thread fills this without a lock, so the test may read it only after joining
    // that thread. found means found by its caption, settled that every row was centred in time,
    // closed that the window went away after the click.
    bool found = false, settled = false, closed = false;
    RECT client{}, panelOuter{}, panelInner{}, button{};
    std::vector<Row> rows;
    Capture panel;
    std::vector<uint32_t> bigIcon;
    bool smallIcon = false;
};

// Goes through twips, because halving the pixels directly could round differently. At 15 twips a
// pixel, a panel of 200 and a row of 101 pixels leave 1485 twips; half is 742.5, which becomes 742
// before the way back to pixels.
int CenteredPx(int innerPx, int widthPx) {
    const double tw = std::nearbyint((PixelsToTwips(innerPx) - PixelsToTwips(widthPx)) / 2.0);  // ties to even
    return TwipsToPixels(static_cast<int64_t>(tw));
}

// Finds the dialog by its caption, waits until every row is centred, reads it, clicks OK.
void Watch(const std::wstring& caption, Settled& seen, bool writePng) {
    using namespace std::chrono;
    HWND dialog = nullptr;
    // One deadline for both waits: time spent finding the dialog is no longer there for the rows
    // to settle.
    const auto until = steady_clock::now() + seconds(20);
    while (!(dialog = FindWindowW(kDialogClass, caption.c_str())) && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(5));
    seen.found = dialog != nullptr;
    // seen.found stays false, so the test still fails. Going on to the click matters because the
    // test's thread sits in ShowAbout until the dialog is closed.
    if (!dialog) dialog = FindWindowW(kDialogClass, nullptr);  // still close whatever is open
    if (!dialog) return;
    while (steady_clock::now() < until && !seen.settled) {
        RECT inner{};
        GetClientRect(PanelOf(dialog), &inner);
        auto rows = RowsOf(dialog);
        // The dialog can be found before its labels exist, and all_of is true for an empty range,
        // so no rows must not pass as settled.
        seen.settled = !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const Row& r) {
            return r.r.left == CenteredPx(inner.right, r.r.right - r.r.left);
        });
        if (!seen.settled) std::this_thread::sleep_for(milliseconds(5));
    }
    std::this_thread::sleep_for(milliseconds(200));  // painted
    HWND panel = PanelOf(dialog);
    HWND button = FindWindowExW(dialog, nullptr, L"Button", nullptr);
    GetClientRect(dialog, &seen.client);
    GetWindowRect(panel, &seen.panelOuter);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen.panelOuter), 2);
    GetClientRect(panel, &seen.panelInner);
    GetWindowRect(button, &seen.button);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen.button), 2);
    seen.rows = RowsOf(dialog);
    // The capture covers exactly the panel's client area, so its pixel (0, 0) is the origin of the
    // row rectangles and CountColour can use them unchanged.
    RECT onScreen = seen.panelInner;
    MapWindowPoints(panel, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    seen.panel = CaptureScreen(onScreen);
    // The pixels are copied now, since the handle may not outlive the dialog, which is closed
    // below.
    auto big = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
    if (big) seen.bigIcon = IconPixels(big, 32, 32);
    seen.smallIcon = SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0) != 0;
    if (writePng) {
        RECT whole{};
        GetWindowRect(dialog, &whole);
        // The source path is cut before "/tests/" and put on drive Z:, which Wine maps to the Unix
        // root by default: /work/k10/tests/about_box_test.cpp leads to
        // Z:\\work\\k10\\docs\\about.png. It needs a __FILE__ that is absolute and has forward
        // slashes.
        std::string here = __FILE__;  // .../tests/about_box_test.cpp
        std::wstring path = L"Z:" + std::wstring(here.begin(), here.begin() + static_cast<long>(here.rfind("/tests/")));
        path += L"/docs/about.png";
        std::replace(path.begin(), path.end(), L'/', L'\\');
        // WritePng creates COM objects and this thread has not initialised COM yet. They are
        // released inside WritePng, before CoUninitialize.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_TRUE(WritePng(CaptureScreen(whole), path)) << "writing docs/about.png";
        CoUninitialize();
    }
    // The click is sent, not posted, but the window may still be there when the call returns; the
    // loop gives it up to 200 times 10 ms.
    SendMessageW(button, BM_CLICK, 0, 0);
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) std::this_thread::sleep_for(milliseconds(10));
    seen.closed = !IsWindow(dialog);
    // A last attempt, so that ShowAbout can return and the test reports a failure instead of
    // hanging.
    if (!seen.closed) PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Counts exact matches only, so blended pixels at the edges of letters are left out. The rectangle
// is clipped to the capture, and its right and bottom edges are exclusive.
int CountColour(const Capture& c, const RECT& r, uint32_t colour) {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, c.height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, c.width); ++x) n += c.at(x, y) == colour;
    return n;
}

}  // namespace

TEST(AboutSlide, CentredLeftRoundsHalfToEvenAndNeverOverflows) {
    // Half the difference, ties to even: 2001 / 2 = 1000.5 gives 1000, while 2003 / 2 = 1001.5
    // gives 1002, and the same with a minus sign. The extreme pairs differ by more than an int32_t
    // holds: 4294967295 / 2 rounds to 2147483648, one too many, and is held at INT32_MAX; its
    // negative is just INT32_MIN.
    struct Case {
        int32_t panel, row, left;
    } cases[] = {
        {3000, 1000, 1000},
        {3001, 1000, 1000},
        {3003, 1000, 1002},
        {1000, 3001, -1000},
        {1000, 3003, -1002},
        {0, 0, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX},
        {INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const auto& k : cases) EXPECT_EQ(about::CenteredLeft(k.panel, k.row), k.left) << k.panel << " " << k.row;
}

TEST(AboutSlide, ARowMovesAtMost350TwipsAndAlwaysArrives) {
    std::vector<int32_t> path;
    for (int32_t left = 1000; left != 0;) path.push_back(left = about::StepTowards(left, 0));
    EXPECT_EQ(path, (std::vector<int32_t>{650, 300, 0})) << "a row 1000 twips away arrives after 350, 350, 300";
    // The distance is 351, one more than a step, so the row stops at 340. In the next line it is
    // 349 and the row lands on its target.
    EXPECT_EQ(about::StepTowards(-10, 341), 340);
    EXPECT_EQ(about::StepTowards(-10, 339), 339);
    // Here the distance itself does not fit an int32_t, so a plain 32-bit subtraction would give a
    // step in the wrong direction.
    EXPECT_EQ(about::StepTowards(INT32_MIN, INT32_MAX), INT32_MIN + 350);
    EXPECT_EQ(about::StepTowards(INT32_MAX, INT32_MIN), INT32_MAX - 350);
    EXPECT_EQ(about::StepTowards(INT32_MAX - 1, INT32_MAX), INT32_MAX);
}

TEST(AboutLines, FlattenedAtAnyDepthAndConvertedToText) {
    Variant deep = Arr({Variant(L"deep")});
    // Each round puts the array so far into a new array of one element, so the text ends up below
    // more than 300 levels.
    for (int i = 0; i < 300; ++i) deep = Arr({deep});
    struct Case {
        const char* what;
        Variant given;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"none", com::UnallocatedArray(VT_VARIANT), {}},
        {"one by one", Arr({Variant(L"a"), Variant(L"b")}), {L"a", L"b"}},
        {"as one array", Arr({Arr({Variant(L"a"), Variant(L"b")})}), {L"a", L"b"}},
        {"mixed and nested", Arr({Variant(L"a"), Arr({Arr({Variant(L"b")}), Variant(L"c")}), Variant(L"d")}),
            {L"a", L"b", L"c", L"d"}},
        {"an empty array among them", Arr({Variant(L"a"), Arr({}), Variant(L"b")}), {L"a", L"b"}},
        {"numbers and Empty as text", Arr({Variant(int32_t{2026}), Variant(2.5), Variant()}), {L"2026", L"2.5", L""}},
        {"300 levels deep", Arr({deep}), {L"deep"}},
    };
    for (auto& k : cases) EXPECT_EQ(about::CollectLines(k.given.raw()), k.lines) << k.what;
}

TEST(AboutLines, ALineThatIsNoTextIsABadCallOfTheDialog) {
    // The Null stands once beside a good line and once three arrays deep: the error must be the
    // same at any depth.
    for (const Variant& lines : {Arr({Variant(L"a"), Variant::null()}), Arr({Arr({Arr({Variant::null()})})})}) {
        try {
            about::CollectLines(lines.raw());
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number, qelErrBadCall);
            EXPECT_EQ(e.source, L"Korvel10.frmAbout");
        }
    }
}

// Ids outside 1 to 65535 fail like any id without an icon: never another icon by a wrapped id,
// never an id read as a resource name.
TEST(AboutIcon, IdsOutsideTheResourceRangeFailWithTheLoadersError) {
    auto g = Create(L"Global");
    // The number asked for is one below the id, as the description check shows. 65536 therefore
    // means id 65537, whose low 16 bits are 1, the id of number 0; cut to 16 bits it would wrongly
    // find an icon. -1 means id 0 and 65535 means 65536, both just outside the range.
    for (int32_t number : {1, -1, -2, 65534, 65535, 65536, 65536 * 2, -65537, INT32_MAX - 1, INT32_MIN, INT32_MIN + 65536}) {
        Outcome o = TryCall(g.get(), L"LoadQelIcon", {Variant(number)});
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION) << number;
        EXPECT_EQ(o.number, RuntimeErrorNumber(326)) << number;
        EXPECT_NE(o.description.find(std::to_wstring(static_cast<int64_t>(number) + 1)), std::wstring::npos)
            << number << ": " << o.description;
    }
    // One more than INT32_MAX is no int32_t, so this number fails with run-time error 6, overflow,
    // before there is an id to look for.
    Outcome top = TryCall(g.get(), L"LoadQelIcon", {Variant(INT32_MAX)});
    EXPECT_EQ(top.number, RuntimeErrorNumber(6));
}

TEST(AboutBox, RefusedCallsRaiseBadCallOfTheDialogAndMakeNoWindow) {
    auto g = Create(L"Global");
    auto lib = Obj(Call(g.get(), L"Qel"));
    // A bitmap picture: a picture, but no icon.
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bmp;
    com::Ptr<IDispatch> bitmap;
    // TRUE hands the bitmap to the picture, which deletes it with itself; the test must not call
    // DeleteObject on it.
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IDispatch, TRUE, bitmap.putVoid()), S_OK);
    struct Case {
        const char* what;
        IDispatch* on;
        Variant icon;
        std::vector<Variant> lines;
    } cases[] = {
        {"a Null line", g.get(), Variant(static_cast<IDispatch*>(nullptr)), {Variant(L"two"), Variant::null()}},
        {"a Null line in a nested array", lib.get(), Variant(static_cast<IDispatch*>(nullptr)),
            {Arr({Variant(L"two"), Arr({Variant::null()})})}},
        {"a bitmap picture as the icon", g.get(), Variant(bitmap.get()), {}},
        {"an object that is no picture as the icon", lib.get(), Variant(g.get()), {Variant(L"two")}},
    };
    for (auto& k : cases) {
        // These are plain copies of the VARIANT structures that own nothing, so k, first and
        // caption have to live until the call is over.
        std::vector<VARIANT> args;  // Invoke order is reversed: the further lines first, from the last
        for (auto it = k.lines.rbegin(); it != k.lines.rend(); ++it) args.push_back(it->raw());
        Variant first(L"first"), caption(L"Refused");
        args.push_back(first.raw());
        args.push_back(k.icon.raw());
        args.push_back(caption.raw());
        // Turns the list round into the order of a written call: caption, icon, first line,
        // further lines.
        std::reverse(args.begin(), args.end());
        // Made anew for each case, so every count starts at 0.
        DialogCreations made;
        Outcome o = Try(k.on, L"ShowAbout", DISPATCH_METHOD, args);
        EXPECT_EQ(o.hr, DISP_E_EXCEPTION) << k.what;
        EXPECT_EQ(o.number, qelErrBadCall) << k.what;
        EXPECT_EQ(o.source, L"Korvel10.frmAbout") << k.what;
        EXPECT_EQ(made.count(), 0) << k.what;
    }
    EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
}

// The dialog for real: layout in twips, rows entering alternately from the right and the left at
// 350 twips per tick, colours, the library's icon, OK closes it and no window is left.
TEST(AboutBox, ShowsSlidesTheRowsInAndClosesWithOk) {
    auto g = Create(L"Global");
    const std::wstring caption = L"About Korvel10 (test)";
    // own is kept in a variable because the handle taken from it in the next line belongs to the
    // picture.
    auto own = about::LoadQelIcon(0);
    const std::vector<uint32_t> ownIcon = IconPixels(IconHandle(own.get()), 32, 32);

    Settled seen;
    const bool writePng = GetEnvironmentVariableW(L"K10_WRITE_ABOUT_PNG", nullptr, 0) > 0;
    // The watcher has to run before ShowAbout is called, because that call keeps this thread until
    // the dialog is closed.
    std::thread watcher([&] { Watch(caption, seen, writePng); });
    std::vector<std::vector<int>> ticks;
    {
        // Both hooks are set on this thread, where the dialog runs, and removed at the end of the
        // block; the states are copied out before that.
        TickLog log;
        DialogCreations made;
        Outcome o = TryCall(g.get(), L"ShowAbout",
            {Variant(caption), Variant(static_cast<IDispatch*>(nullptr)), Variant(L"Korvel10 function library"),
                Variant(L"Version 1.0"),
                Arr({Variant(int32_t{2026}), Arr({Variant(L"A longer line that sets the width of it all")})})});
        EXPECT_TRUE(o.ok()) << std::hex << o.number;
        ticks = log.states;
        EXPECT_EQ(made.count(), 1);
    }
    // Comes before the first ASSERT: seen is complete only now, and leaving the test with an
    // unjoined thread would end the process.
    watcher.join();
    EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr) << "no window is left";
    ASSERT_TRUE(seen.found) << "the dialog by its caption";
    ASSERT_TRUE(seen.settled) << "every row arrives centred";
    EXPECT_TRUE(seen.closed) << "OK closes the dialog";

    // Rows: texts, tops 100 twips apart.
    const std::vector<std::wstring> texts{L"Korvel10 function library", L"Version 1.0", L"2026",
        L"A longer line that sets the width of it all"};
    ASSERT_EQ(seen.rows.size(), texts.size());
    // topTw is the expected top of the next row. After the loop it is the bottom of the last row
    // plus 100 twips, the height that the dialog's size is checked with below.
    int64_t topTw = 100, widest = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        const Row& r = seen.rows[k];
        EXPECT_EQ(r.text, texts[k]);
        EXPECT_EQ(std::wstring(r.font.lfFaceName), L"Arial") << k;
        // A negative height means the size of the characters without the internal leading: 12
        // points at 96 dpi are -16.
        EXPECT_EQ(r.font.lfHeight, -MulDiv(12, forms::ScreenDpi(true), 72)) << k << ": 12 point";
        EXPECT_EQ(r.font.lfWeight, FW_BOLD) << k;
        EXPECT_TRUE(r.font.lfItalic) << k;
        EXPECT_EQ(r.face, L"Arial") << k << ": the prefix provides Arial (not a fallback face)";
        EXPECT_EQ(r.r.right - r.r.left, r.liberationWidth) << k << ": with the metrics of Liberation Sans";
        EXPECT_EQ(r.r.top, TwipsToPixels(topTw, true)) << k;
        topTw += PixelsToTwips(r.r.bottom - r.r.top, true) + 100;
        widest = std::max<int64_t>(widest, PixelsToTwips(r.r.right - r.r.left));
    }
    EXPECT_GT(seen.rows[3].r.right - seen.rows[3].r.left, seen.rows[0].r.right - seen.rows[0].r.left);

    // Panel, dialog and button sizes.
    const int borderW = (seen.panelOuter.right - seen.panelOuter.left) - seen.panelInner.right;
    const int borderH = (seen.panelOuter.bottom - seen.panelOuter.top) - seen.panelInner.bottom;
    EXPECT_GT(borderW, 0);
    // The widest row sets the width, with 300 twips to spare. In the height, 375 twips are the
    // button, which fills the strip below the panel.
    EXPECT_EQ(seen.client.right, TwipsToPixels(widest + 300 + PixelsToTwips(borderW)));
    EXPECT_EQ(seen.client.bottom, TwipsToPixels(topTw + PixelsToTwips(borderH, true) + 375, true));
    EXPECT_EQ(seen.panelOuter.left, 0);
    EXPECT_EQ(seen.panelOuter.top, 0);
    EXPECT_EQ(seen.panelOuter.right, seen.client.right);
    EXPECT_EQ(seen.panelOuter.bottom, seen.client.bottom - TwipsToPixels(375, true));
    EXPECT_EQ(seen.button.left, 0);
    EXPECT_EQ(seen.button.top, seen.panelOuter.bottom);
    EXPECT_EQ(seen.button.right, seen.client.right);
    EXPECT_EQ(seen.button.bottom, seen.client.bottom);

    // The expected states tick by tick, in exact twips.
    const int64_t w = PixelsToTwips(seen.panelInner.right);
    std::vector<int64_t> widths, lefts, targets;
    for (size_t k = 0; k < seen.rows.size(); ++k) {
        widths.push_back(PixelsToTwips(seen.rows[k].r.right - seen.rows[k].r.left));
        // Even rows start 100 twips beyond the right edge; odd ones start with their right end 100
        // twips before the left edge. So each is wholly out of sight at first.
        lefts.push_back(k % 2 == 0 ? w + 100 : -widths[k] - 100);
        targets.push_back(static_cast<int64_t>(std::nearbyint((w - widths[k]) / 2.0)));
    }
    auto pixels = [&] {
        std::vector<int> px;
        for (int64_t l : lefts) px.push_back(TwipsToPixels(l));
        return px;
    };
    std::vector<std::vector<int>> expected{pixels()};
    // One row moves at a time, and the next starts when it has arrived. With a panel of 4000 and a
    // first row of 1000 twips, the row goes from 4100 to 1500: 2600 twips, seven steps of 350 and
    // one of 150, so eight states are added.
    for (size_t k = 0; k < lefts.size(); ++k) {
        while (lefts[k] != targets[k]) {
            lefts[k] += std::clamp<int64_t>(targets[k] - lefts[k], -350, 350);
            expected.push_back(pixels());
        }
    }
    // Every tick the timer delivered saw the state after the ticks before it; the last one stopped it.
    ASSERT_EQ(ticks.size() + 1, expected.size());
    for (size_t t = 0; t < ticks.size(); ++t) ASSERT_EQ(ticks[t], expected[t]) << "before tick " << t;
    EXPECT_EQ(LeftsOf(seen.rows), expected.back());
    EXPECT_GT(ticks.front()[0], ticks.back()[0]) << "row 0 enters from the right";
    EXPECT_LT(ticks.front()[1], seen.rows[1].r.left) << "row 1 enters from the left";
    EXPECT_GE(ticks.front()[0], seen.panelInner.right) << "outside the panel";
    EXPECT_LT(ticks.front()[1] + (seen.rows[1].r.right - seen.rows[1].r.left), 0) << "outside the panel";

    // Colours: magenta and blue rows, nothing of either outside them.
    const uint32_t magenta = 0xFF00FF, blue = 0x0000FF;
    int inRows = 0;
    for (size_t k = 0; k < seen.rows.size(); ++k) {
        const uint32_t own = k % 2 == 0 ? magenta : blue, other = k % 2 == 0 ? blue : magenta;
        const int n = CountColour(seen.panel, seen.rows[k].r, own);
        // The threshold is low because only pixels in the pure colour count.
        EXPECT_GT(n, 20) << "row " << k;
        EXPECT_EQ(CountColour(seen.panel, seen.rows[k].r, other), 0) << "row " << k;
        inRows += n;
    }
    const RECT all{0, 0, seen.panel.width, seen.panel.height};
    // If the whole panel holds no more coloured pixels than the rows together, none lies outside
    // them.
    EXPECT_EQ(CountColour(seen.panel, all, magenta) + CountColour(seen.panel, all, blue), inRows);

    // The library's icon, as LoadQelIcon(0) gives it.
    EXPECT_EQ(seen.bigIcon, ownIcon);
    EXPECT_TRUE(seen.smallIcon);
}

// Boolean lines read as the words of the user's locale (the suite runs in English and German).
TEST(AboutBox, BooleanLinesReadAsTheLocalesWords) {
    // Any language other than German is expected to give the English words.
    const bool german = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN;
    auto g = Create(L"Global");
    const std::wstring caption = L"About Korvel10 (booleans)";
    Settled seen;
    std::thread watcher([&] { Watch(caption, seen, false); });
    Outcome o = TryCall(g.get(), L"ShowAbout",
        {Variant(caption), Variant(static_cast<IDispatch*>(nullptr)), Variant(L"Flags"), Variant(true), Arr({Variant(false)})});
    watcher.join();
    EXPECT_TRUE(o.ok()) << std::hex << o.number;
    ASSERT_TRUE(seen.found);
    std::vector<std::wstring> texts;
    for (const Row& r : seen.rows) texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Flags", german ? L"Wahr" : L"True", german ? L"Falsch" : L"False"}));
}
