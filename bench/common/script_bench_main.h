// The frame of a script-client benchmark: OLE initialised on a thread with a large stack (the
// script engines parse deep terms recursively), errors reported, the library unloaded at the end.
#pragma once
#include <windows.h>
#include <cstdio>
#include <exception>
#include "com/error.h"
#include "frame/library_object.h"
#include "root/start.h"

namespace bench {

namespace detail {
struct ScriptBenchJob {
    const char* name;
    void (*body)();
    int rc = 0;
    static DWORD WINAPI Thread(void* p) {
        ScriptBenchJob& j = *static_cast<ScriptBenchJob*>(p);
        OleInitialize(nullptr);
        try {
            j.body();
        } catch (const k10::com::Error& e) {
            std::fprintf(stderr, "%s: %ls\n", j.name, e.description.c_str());
            j.rc = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", j.name, e.what());
            j.rc = 1;
        }
        k10::frame::UnloadLibrary();
        OleUninitialize();
        return 0;
    }
};
}  // namespace detail

// Runs body on its own thread with a stack of stackMb megabytes; returns the exit status.
inline int RunScriptBench(const char* name, void (*body)(), SIZE_T stackMb = 256) {
    k10::root::Start();
    detail::ScriptBenchJob job{name, body};
    HANDLE h =
        CreateThread(nullptr, stackMb << 20, &detail::ScriptBenchJob::Thread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!h) return 1;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    std::fflush(stdout);
    return job.rc;
}

}  // namespace bench
