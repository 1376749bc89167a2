// The work behind the in-process server's entry points.
#pragma once
#include <windows.h>

namespace k10::com {

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT CanUnloadNow();
HRESULT RegisterServer();
HRESULT UnregisterServer();
// DllInstall: command line "user" (any case) registers for the current user only, an empty one
// machine-wide; anything else is E_INVALIDARG.
HRESULT Install(bool install, const wchar_t* cmdLine);

}  // namespace k10::com
