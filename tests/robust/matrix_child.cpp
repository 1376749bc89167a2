#include "robust/matrix_child.h"
#include <windows.h>
#include <cstdio>
#include "com/bstr.h"
#include "com/entry.h"
#include "com/server.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "com/variant.h"
#include "robust/args.h"
#include "robust/child_process.h"
#include "robust/known.h"
#include "robust/reach.h"
#include "robust/type_walk.h"
#include "robust/verdict.h"
#include "robust/watcher.h"

namespace k10::robust {

namespace {

// Writes straight to the handle, without a buffer, so a line is out before the call that follows
// can end the process. Line breaks inside a text become blanks, since the parent reads one message
// per line.
void Emit(const std::wstring& line) {
    std::string s = Utf8(line);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    s += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
}

// A crash ends the child at once with its exception code; the parent names the call it was in.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* e) {
    // Formats into a buffer on the stack and avoids Emit, whose strings need the heap, which a
    // crash may have damaged.
    char line[64];
    int n = snprintf(line, sizeof line, "X 0x%08lX\n", e && e->ExceptionRecord ? e->ExceptionRecord->ExceptionCode : 0ul);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    // Ends the process without running destructors or exit handlers, which could fault again after
    // a crash.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::wstring ParamName(const MemberDesc& m, size_t i) {
    const ParamDesc& p = m.params[i];
    if (p.name.empty()) return L"the new value";
    return L"argument " + std::to_wstring(i + 1) + L" (" + p.name + L")";
}

// One call of the matrix: its arguments and how it is named in a report.
struct Case {
    Args args;
    std::wstring valueName;  // the matrix value, or the argument count fault
    std::wstring text;
    bool exists = true;
};

// Decodes k, the number within the member. The first n * kMatrixSize numbers put each value in
// each position, the next is one argument too many and the last one too few. If kMatrixSize were
// 10 and the member had two parameters, 13 would be value 3 in position 1, 20 too many and 21 too
// few.
Case MakeCase(Reacher& reacher, const ClassDesc& c, const MemberDesc& m, int k) {
    Case out;
    const SampleContext ctx = reacher.samples(c);
    const size_t n = m.params.size();
    auto sample = [&](size_t i) {
        if (m.paramArray && i + 1 == n) return Arg::byValue(com::Variant(static_cast<int32_t>(1)));
        return SampleArg(ctx, m.params[i]);
    };
    const std::wstring head = c.name + L"." + m.label();
    if (static_cast<size_t>(k) < n * kMatrixSize) {
        const size_t position = static_cast<size_t>(k) / kMatrixSize;
        const int value = k % kMatrixSize;
        // Optional parameters after the tested one are left out; those before it get samples, so
        // the tested value keeps its position.
        const size_t count = std::max(static_cast<size_t>(m.required()), position + 1);
        for (size_t i = 0; i < count; ++i) out.args.push_back(i == position ? MatrixArg(value) : sample(i));
        out.valueName = MatrixName(value);
        out.text = head + L", " + ParamName(m, position) + L" = " + out.valueName;
    } else if (static_cast<size_t>(k) == n * kMatrixSize) {
        // Fills the optional parameters too, so that the extra argument lies beyond the full list.
        for (size_t i = 0; i < n; ++i) out.args.push_back(sample(i));
        out.args.push_back(Arg::byValue(com::Variant(static_cast<int32_t>(1))));
        out.valueName = L"one argument too many";
        out.text = head + L" with " + std::to_wstring(n + 1) + L" arguments (" + out.valueName + L")";
    } else {
        const int required = m.required();
        // A member that requires nothing cannot get too few. The case keeps its number all the
        // same, which holds CaseCount to one formula for all members.
        out.exists = required > 0;
        for (int i = 0; i + 1 < required; ++i) out.args.push_back(sample(static_cast<size_t>(i)));
        out.valueName = L"one argument too few";
        out.text = head + L" with " + std::to_wstring(out.args.size()) + L" arguments (" + out.valueName + L")";
    }
    return out;
}

// What is still alive after the last release: the library object when nothing holds it, and any
// object once the library is unloaded as unloading the component does. Empty when nothing is.
std::wstring LeftAlive() {
    std::wstring out;
    // Must be asked before the unload below, which changes the state being checked.
    if (frame::State().library && frame::State().libraryHolders == 0) out = L"the library object lives with nothing holding it; ";
    frame::UnloadLibrary();
    // The two checks exclude each other: DllCanUnloadNow is asked only once no object is counted,
    // so one leak is not reported twice.
    if (const long n = com::LiveObjects(); n != 0) out += std::to_wstring(n) + L" objects stay alive after the last release; ";
    else if (com::CanUnloadNow() != S_OK) out += L"DllCanUnloadNow is S_FALSE after the last release; ";
    return out;
}

}  // namespace

// Must agree with the numbering in MakeCase, as the flat numbers of all later members build on it.
int CaseCount(size_t params) { return static_cast<int>(params) * kMatrixSize + 2; }

int RunMatrixChild(const std::wstring& dllPath, const std::wstring& className, int begin, int end,
    const std::wstring& scratchFolder) {
    SetUnhandledExceptionFilter(OnCrash);
    // Keeps the system from showing an error box, which would leave the child waiting for someone
    // to close it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    OleInitialize(nullptr);
    int rc = 0;
    {
        WindowCloser closer;
        com::Ptr<ITypeLib> tl;
        if (FAILED(LoadTypeLibEx(dllPath.c_str(), REGKIND_NONE, tl.put()))) {
            Emit(L"N the DLL has no type library");
            return 2;
        }
        {
            TypeWalk walk(tl.get());
            const ClassDesc* c = walk.find(className);
            Reacher reacher(walk, com::GetClassObject, scratchFolder);
            if (!c) {
                Emit(L"N " + className + L" is not in the type library");
                return 2;
            }
            // Each case on an object reached afresh, all released after it: a case that leaves
            // objects alive is named, and the child ends there (the parent goes on with the next member).
            int flat = 0;
            for (size_t mi = 0; c && mi < c->members.size() && flat < end; ++mi) {
                const MemberDesc& m = c->members[mi];
                const int cases = CaseCount(m.params.size());
                // The range includes begin and excludes end. The flat number advances for cases
                // passed over as well, so a number means the same call wherever a child starts.
                for (int k = 0; k < cases && flat < end; ++k, ++flat) {
                    if (flat < begin) continue;
                    Case cs = MakeCase(reacher, *c, m, k);
                    if (!cs.exists) continue;
                    std::wstring why;
                    com::Ptr<IDispatch> target = reacher.reach(*c, why);
                    if (!target) {
                        Emit(L"N " + c->name + L": " + why);
                        return 2;
                    }
                    const std::wstring id = std::to_wstring(flat) + L" ";
                    const KnownCase* known = FindKnown(c->name, m.label(), cs.valueName);
                    // Decided before the B line is written: a skipped case leaves only its S line
                    // and no call.
                    if (known && known->skip) {
                        Emit(L"S " + id + cs.text + L" [" + known->fault + L"]");
                        continue;
                    }
                    Emit(L"B " + id + cs.text);
                    com::Variant result;
                    EXCEPINFO ei{};
                    HRESULT hr = InvokeMember(target.get(), m, cs.args, result.ptr(), &ei);
                    const std::wstring fault = Unclean(hr, ei);
                    // Without a fault, S_OK is ok and another result is clean, a proper refusal.
                    // With one, the known list decides between known and unclean.
                    const wchar_t* verdict = fault.empty() ? (hr == S_OK ? L"ok" : L"clean") : known ? L"known" : L"unclean";
                    Emit(L"R " + id + verdict + L" " + cs.text + (fault.empty() ? L"" : L": " + fault));
                    // The result, the arguments, the target and the reacher may each hold
                    // references, so all are let go before LeftAlive counts; otherwise objects
                    // still in use here would be reported as left over.
                    result = com::Variant();
                    cs.args.clear();
                    target.reset();
                    reacher.clear();
                    if (const std::wstring left = LeftAlive(); !left.empty()) {
                        Emit(L"L " + id + cs.text + L": " + left);
                        return 0;  // without Z: the parent goes on with the next member
                    }
                }
            }
        }
        tl.reset();
    }
    OleUninitialize();
    // Comes after the teardown, so a crash while releasing or in OleUninitialize leaves the output
    // without its Z.
    Emit(L"Z");
    return rc;
}

}  // namespace k10::robust
