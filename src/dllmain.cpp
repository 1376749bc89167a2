// The in-process server's entry points.
#include <windows.h>
#include "com/entry.h"
#include "frame/state.h"
#include "root/start.h"

extern "C" {

// Under the loader lock: plain memory only. On attach the library's table is handed down to com
// and frame (a few pointers, before any thread calls in); COM objects, windows and the type
// library are released on the apartment's own path (see FreeThreadState).
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) k10::root::Start();
    if (reason == DLL_THREAD_DETACH || (reason == DLL_PROCESS_DETACH && reserved == nullptr)) k10::frame::FreeThreadState();
    return TRUE;
}

HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { return k10::com::GetClassObject(clsid, iid, out); }
HRESULT __stdcall DllCanUnloadNow() { return k10::com::CanUnloadNow(); }
HRESULT __stdcall DllRegisterServer() { return k10::com::RegisterServer(); }
HRESULT __stdcall DllUnregisterServer() { return k10::com::UnregisterServer(); }
// regsvr32 /n /i:user registers for the current user (HKCU\Software\Classes), /u /n /i:user removes it.
HRESULT __stdcall DllInstall(BOOL install, LPCWSTR cmdLine) { return k10::com::Install(install != FALSE, cmdLine); }
}
