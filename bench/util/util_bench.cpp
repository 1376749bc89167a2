// Speed of the list reader and writer and of GetFiles, as ratios against peers measured in the
// same run: a plain wmemchr scan (the limit of any reader), VBScript Split and JScript
// split/join run by this platform's cscript on the same text, and a raw FindFirstFile walk.
//   util_bench [--skip-scripts] [--files N]
#include "word_text.h"
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>
#include "com/entry.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "root/start.h"

using k10::com::Ptr;
using k10::com::Variant;

namespace {

// Returns the shortest of reps runs in milliseconds, so a run disturbed by other work on the
// machine does not count. f is run again each time and must leave things ready for its next run;
// callers with clean-up to keep out of the time pass reps 1 and loop themselves.
double Ms(const std::function<void()>& f, int reps) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// args: the callers' VARIANTs as they are (not copied).
Variant Invoke(IDispatch* obj, const wchar_t* name, std::vector<VARIANT> args) {
    // The name is looked up again on each call, so a timing around this helper includes
    // GetIDsOfNames as well as the call itself.
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    obj->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
    // DISPPARAMS holds arguments last to first: a call written (text, sp, qb, qb) goes out as qb,
    // qb, sp, text. The VARIANTs are copied bit by bit, so strings and arrays still belong to the
    // caller, who must keep them alive until the call returns; a long text is not duplicated
    // within the measured time.
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(*it);
    DISPPARAMS dp{rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    Variant r;
    EXCEPINFO ei{};
    HRESULT hr = obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, r.ptr(), &ei, nullptr);
    // A failure is only reported on stderr and the run goes on; the caller gets r as the failed
    // call left it.
    if (FAILED(hr)) std::fwprintf(stderr, L"%ls failed: 0x%08lx\n", name, static_cast<unsigned long>(hr));
    return r;
}

std::wstring TempDir() {
    wchar_t buf[MAX_PATH];
    GetTempPathW(MAX_PATH, buf);
    return buf;
}

// The byte order mark goes first, then two bytes per character. Both scripts open this file with
// format -1, which reads it as Unicode.
void WriteUtf16(const std::wstring& path, const std::wstring& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    const wchar_t bom = 0xFEFF;
    WriteFile(h, &bom, 2, &done, nullptr);
    WriteFile(h, text.data(), static_cast<DWORD>(text.size() * 2), &done, nullptr);
    CloseHandle(h);
}

// Writes the bytes as they are, with no mark in front. The script sources passed here are plain
// ASCII, so the code page cscript reads them in does not matter.
void WriteAnsi(const std::wstring& path, const std::string& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(h);
}

// Runs the platform's script host on a script and returns what it printed.
std::string RunScript(const std::wstring& script) {
    // TRUE makes both pipe ends inheritable, which the child needs for the write end. The read end
    // is then taken out of inheritance, so the child holds only the end it prints to.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE rd, wr;
    CreatePipe(&rd, &wr, &sa, 0);
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = wr;
    si.hStdError = wr;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    wchar_t windir[MAX_PATH];
    GetWindowsDirectoryW(windir, MAX_PATH);
    // The quotes around script let a caller pass an argument too: a.vbs" "b.txt becomes "a.vbs"
    // "b.txt", two separately quoted words. The string has to be writable, because CreateProcessW
    // may modify its command line buffer.
    std::wstring cmd = L"\"" + std::wstring(windir) + L"\\system32\\cscript.exe\" //nologo \"" + script + L"\"";
    PROCESS_INFORMATION pi{};
    std::string out;
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        // This process must give up its own write end before reading. ReadFile reports the end of
        // the pipe only when the last write handle is closed, so with this one open the loop below
        // would never finish.
        CloseHandle(wr);
        char buf[4096];
        DWORD got;
        while (ReadFile(rd, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
        // The wait comes after the pipe is drained. Waiting first could hang: a child with more
        // output than the pipe holds blocks until someone reads it.
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        CloseHandle(wr);
    }
    CloseHandle(rd);
    return out;
}

// "key value" lines of a script's output.
double Field(const std::string& out, const char* key) {
    // The space after the key keeps "join" from matching a "joinok 1" line. An absent key gives
    // -1, which no real time or count can be, so callers test the sign; atof stops at the end of
    // the number.
    size_t p = out.find(std::string(key) + " ");
    if (p == std::string::npos) return -1;
    return std::atof(out.c_str() + p + std::strlen(key) + 1);
}

// Prints the best of three Split times, with Timer's seconds turned into milliseconds. CStr
// follows the user's locale, so a decimal comma is changed to the point that Field's atof expects.
// Join is tried under On Error Resume Next, and the joinok line appears only if it worked.
const char* kVbs =
    "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "s = fso.OpenTextFile(WScript.Arguments(0), 1, False, -1).ReadAll\r\n"
    "best = 1E+300\r\n"
    "For r = 1 To 3\r\n"
    "  t0 = Timer\r\n"
    "  a = Split(s, \" \")\r\n"
    "  t = (Timer - t0) * 1000\r\n"
    "  If t < best Then best = t\r\n"
    "Next\r\n"
    "WScript.Echo \"items \" & (UBound(a) + 1)\r\n"
    "WScript.Echo \"split \" & Replace(CStr(best), \",\", \".\")\r\n"
    "On Error Resume Next\r\n"
    "j = Join(a, \" \")\r\n"
    "If Err.Number = 0 Then WScript.Echo \"joinok 1\"\r\n";

// Times split and join separately in each of three rounds and keeps the best of each. The clock
// counts whole milliseconds, so these figures are coarser than the native ones. The last joined
// text is compared with the source to show that the round trip lost nothing.
const char* kJs =
    "var fso = new ActiveXObject(\"Scripting.FileSystemObject\");\r\n"
    "var s = fso.OpenTextFile(WScript.Arguments(0), 1, false, -1).ReadAll();\r\n"
    "var best = 1e300, bestJ = 1e300, a, j;\r\n"
    "for (var r = 0; r < 3; ++r) {\r\n"
    "  var t0 = new Date().getTime(); a = s.split(\" \"); var t1 = new Date().getTime();\r\n"
    "  j = a.join(\" \"); var t2 = new Date().getTime();\r\n"
    "  best = Math.min(best, t1 - t0); bestJ = Math.min(bestJ, t2 - t1);\r\n"
    "}\r\n"
    "WScript.Echo(\"items \" + a.length); WScript.Echo(\"split \" + best); WScript.Echo(\"join \" + bestJ);\r\n"
    "WScript.Echo(\"same \" + (j == s ? 1 : 0));\r\n";

// Builds the tree once and leaves it on disk for later runs. The marker's name carries the file
// count, for example done_20000.mark for 20 directories of 1000, so asking for another count does
// not match it and the files are created.
void MakeTree(const std::wstring& root, int dirs, int perDir) {
    const std::wstring marker = root + L"\\done_" + std::to_wstring(dirs * perDir) + L".mark";
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    CreateDirectoryW(root.c_str(), nullptr);
    for (int d = 0; d < dirs; ++d) {
        std::wstring dir = root + L"\\d" + std::to_wstring(d);
        // One directory in four is nested in its predecessor, which gives the walks a second
        // level: d = 3 becomes d2\n3. The parent exists by then, since d - 1 was made in the round
        // before and is never itself a nested one.
        if (d % 4 == 3) dir = root + L"\\d" + std::to_wstring(d - 1) + L"\\n" + std::to_wstring(d);
        CreateDirectoryW(dir.c_str(), nullptr);
        for (int f = 0; f < perDir; ++f) {
            std::wstring p = dir + L"\\file" + std::to_wstring(f) + L".dat";
            HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    }
    // Written last, so a build that was interrupted leaves no marker and is repeated next time.
    // The hidden attribute makes RawWalk pass over it, which keeps it out of the file count.
    HANDLE h = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// The peer of GetFiles: every ordinary file below dir, full names, by FindFirstFile alone.
void RawWalk(const std::wstring& dir, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    // Subdirectories are collected and walked only after FindClose, so one search handle is open
    // at a time however deep the tree is.
    std::vector<std::wstring> subs;
    do {
        // In a do-while loop, continue jumps to the condition, so the skipped entry still advances
        // through FindNextFileW. A hidden or system directory is skipped with everything below it.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." or ".." would walk the same directory or its parent again without end.
            if (std::wcscmp(fd.cFileName, L".") && std::wcscmp(fd.cFileName, L"..")) subs.push_back(dir + L"\\" + fd.cFileName);
        } else {
            out.push_back(dir + L"\\" + fd.cFileName);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    for (auto& s : subs) RawWalk(s, out);
}

// Asks the linked-in library for its class factory directly, so no registration is needed. The
// caller has to check the result for null.
Ptr<IDispatch> MakeGlobal() {
    Ptr<IClassFactory> f;
    k10::com::GetClassObject(k10::frame::guids::kClsidGlobal, IID_IClassFactory, f.putVoid());
    Ptr<IDispatch> d;
    if (f) f->CreateInstance(nullptr, IID_IDispatch, d.putVoid());
    return d;
}

// Reads parray without looking at the type, so arr must hold an array. Both bounds are inclusive:
// 1 to 5 gives 5 - 1 + 1 = 5, and an empty array with bounds 0 and -1 gives 0.
long Count(const Variant& arr) {
    SAFEARRAY* sa = arr.raw().parray;
    LONG lb = 0, ub = -1;
    if (!sa || FAILED(SafeArrayGetLBound(sa, 1, &lb)) || FAILED(SafeArrayGetUBound(sa, 1, &ub))) return 0;
    return ub - lb + 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    bool scripts = true;
    int files = 20000;
    for (int i = 1; i < argc; ++i) {
        if (!std::wcscmp(argv[i], L"--skip-scripts")) scripts = false;
        if (!std::wcscmp(argv[i], L"--files") && i + 1 < argc) files = std::max(100, _wtoi(argv[++i]));
    }
    OleInitialize(nullptr);
    {
        Ptr<IDispatch> g = MakeGlobal();
        if (!g) return 1;

        const std::wstring text = bench::MakeWordText(10u << 20);
        const double mb = static_cast<double>(text.size()) / (1 << 20);
        std::printf("List text: %.1f M characters\n", mb);

        Variant textArg{std::wstring_view(text)};
        Variant items, old;
        // The previous result is freed outside the timed call.
        double oursBest = 1e300;
        for (int r = 0; r < 5; ++r) {
            old.clear();
            old = std::move(items);
            oursBest = std::min(oursBest, Ms([&] { items = Invoke(g.get(), L"ListToStringArray", {textArg.raw()}); }, 1));
        }
        old.clear();
        // The general path of the reader (quote strings given, none in the text).
        Variant quoted, qb(L"'"), sp(L" ");
        const double oursQuoted = Ms(
            [&] {
                quoted.clear();
                quoted = Invoke(g.get(), L"ListToStringArray", {textArg.raw(), sp.raw(), qb.raw(), qb.raw()});
            },
            3);
        quoted.clear();
        Variant joined;
        const double oursJoin = Ms([&] { joined = Invoke(g.get(), L"StringArrayToList", {items.raw()}); }, 5);

        // The least any reader handing out a string array must do: the scan plus one string per item.
        Variant floorArr;
        double floorMs = 1e300;
        for (int r = 0; r < 5; ++r) {
            floorArr.clear();
            floorMs = std::min(floorMs, Ms(
                                            [&] {
                                                std::vector<BSTR> parts;
                                                parts.reserve(text.size() / 8);
                                                const wchar_t* p = text.data();
                                                const wchar_t* end = p + text.size();
                                                for (;;) {
                                                    const wchar_t* q = std::wmemchr(p, L' ', static_cast<size_t>(end - p));
                                                    const wchar_t* stop = q ? q : end;
                                                    parts.push_back(SysAllocStringLen(p, static_cast<UINT>(stop - p)));
                                                    if (!q) break;
                                                    p = q + 1;
                                                }
                                                SAFEARRAY* sa =
                                                    SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(parts.size()));
                                                BSTR* data = nullptr;
                                                SafeArrayAccessData(sa, reinterpret_cast<void**>(&data));
                                                std::memcpy(data, parts.data(), parts.size() * sizeof(BSTR));
                                                SafeArrayUnaccessData(sa);
                                                floorArr = Variant::array(sa, VT_BSTR);
                                            },
                                            1));
        }
        floorArr.clear();
        const bool same =
            joined.vt() == VT_BSTR && std::wstring_view(joined.raw().bstrVal, SysStringLen(joined.raw().bstrVal)) == text;

        long scanned = 0;
        const double limit = Ms(
            [&] {
                long n = 1;
                const wchar_t* p = text.data();
                const wchar_t* end = p + text.size();
                while ((p = std::wmemchr(p, L' ', static_cast<size_t>(end - p)))) {
                    ++n;
                    ++p;
                }
                scanned = n;
            },
            5);
        std::printf("Items: %ld (scan %ld), writer gives the text back: %s\n", Count(items), scanned, same ? "yes" : "NO");
        std::printf("%-40s %9.1f ms\n", "wmemchr scan (the limit)", limit);
        std::printf("%-40s %9.1f ms   %5.2f x the limit\n", "scan + one string per item (floor)", floorMs, floorMs / limit);
        std::printf("%-40s %9.1f ms   %5.2f x the limit, %5.2f x the floor\n", "ListToStringArray", oursBest, oursBest / limit,
            oursBest / floorMs);
        std::printf("%-40s %9.1f ms   %5.2f x the limit, %5.2f x the floor\n", "ListToStringArray with quote strings", oursQuoted,
            oursQuoted / limit, oursQuoted / floorMs);
        const double ours = oursBest;
        std::printf("%-40s %9.1f ms\n", "StringArrayToList", oursJoin);

        if (scripts) {
            const std::wstring dir = TempDir();
            const std::wstring data = dir + L"k10bench_list.txt", vbs = dir + L"k10bench_split.vbs",
                               js = dir + L"k10bench_split.js";
            WriteUtf16(data, text);
            WriteAnsi(vbs, kVbs);
            WriteAnsi(js, kJs);
            std::string vo = RunScript(vbs + L"\" \"" + data), jo = RunScript(js + L"\" \"" + data);
            double vSplit = Field(vo, "split"), jSplit = Field(jo, "split"), jJoin = Field(jo, "join");
            std::printf("%-40s %9.1f ms   ListToStringArray is %.2f x faster (items %.0f)\n", "VBScript Split", vSplit,
                vSplit / ours, Field(vo, "items"));
            std::printf("%-40s %9s      (no Join in this platform's VBScript)\n", "VBScript Join",
                Field(vo, "joinok") > 0 ? "present" : "-");
            std::printf("%-40s %9.1f ms   ListToStringArray is %.2f x faster (items %.0f)\n", "JScript split", jSplit,
                jSplit / ours, Field(jo, "items"));
            std::printf("%-40s %9.1f ms   StringArrayToList is %.2f x faster (same text: %.0f)\n", "JScript join", jJoin,
                jJoin / oursJoin, Field(jo, "same"));
            if (vSplit < 0 || jSplit < 0) std::printf("script output:\n%s\n%s\n", vo.c_str(), jo.c_str());
            DeleteFileW(data.c_str());
            DeleteFileW(vbs.c_str());
            DeleteFileW(js.c_str());
        }

        const std::wstring tree = TempDir() + L"k10bench_tree";
        const int dirs = 20, perDir = files / dirs;
        MakeTree(tree, dirs, perDir);
        std::vector<std::wstring> raw;
        const double walk = Ms(
            [&] {
                raw.clear();
                RawWalk(tree, raw);
            },
            3);
        Variant list;
        long n = 0;
        const double getFiles = Ms(
            [&] {
                VARIANT ref;
                list.clear();
                ref.vt = VT_BYREF | VT_VARIANT;
                ref.pvarVal = list.ptr();
                DISPID id = DISPID_UNKNOWN;
                LPOLESTR nm = const_cast<LPOLESTR>(L"GetFiles");
                g->GetIDsOfNames(IID_NULL, &nm, 1, LOCALE_USER_DEFAULT, &id);
                Variant path{std::wstring_view(tree)}, pattern(L"*"), rec(true);
                VARIANT args[4] = {rec.raw(), ref, pattern.raw(), path.raw()};
                DISPPARAMS dp{args, nullptr, 4, 0};
                Variant r;
                g->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, r.ptr(), nullptr, nullptr);
                n = r.raw().lVal;
            },
            3);
        std::printf("%-40s %9.1f ms   (%zu files)\n", "FindFirstFile walk", walk, raw.size());
        std::printf("%-40s %9.1f ms   %5.2f x the walk (%ld files)\n", "GetFiles", getFiles, getFiles / walk, n);
        g.reset();
        k10::frame::UnloadLibrary();
    }
    OleUninitialize();
    return 0;
}
