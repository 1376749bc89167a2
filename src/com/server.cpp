#include "com/server.h"
#include <atomic>
#include <string>

namespace k10::com {

namespace {
// The server's object and lock counts are process-wide by nature: DllCanUnloadNow answers for
// every thread.
std::atomic<long> gLive{0};
std::atomic<long> gLocks{0};
// The thread's own objects and its cached type library, which goes with the thread's last object:
// released on the apartment's own path, never by the loader's thread detach.
thread_local long tLive = 0;
thread_local ITypeLib* tTypeLib = nullptr;
thread_local bool tTypeLibTried = false;
}  // namespace

void ObjectCreated() {
    ++gLive;
    ++tLive;
}
void ObjectDestroyed() {
    --gLive;
    if (--tLive <= 0) ReleaseThreadTypeLib();
}
long LiveObjects() { return gLive.load(); }
void LockServer(bool lock) { lock ? ++gLocks : --gLocks; }
long ServerLocks() { return gLocks.load(); }

HMODULE ThisModule() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &m);
    return m;
}

std::wstring ThisModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

ITypeLib* EmbeddedTypeLib() {
    if (!tTypeLibTried) {
        tTypeLibTried = true;
        std::wstring path = ThisModulePath();
        if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &tTypeLib))) tTypeLib = nullptr;
    }
    return tTypeLib;
}

bool ThreadTypeLibLoaded() { return tTypeLib != nullptr; }

void ReleaseThreadTypeLib() {
    if (tTypeLib) tTypeLib->Release();
    tTypeLib = nullptr;
    tTypeLibTried = false;
}

}  // namespace k10::com
