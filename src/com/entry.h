// The work behind the four in-process server entry points.
#pragma once
#include <windows.h>

namespace k10::com {

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT CanUnloadNow();
HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace k10::com
