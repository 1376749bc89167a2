// What registration writes for the creatable classes and the type library, shared by the
// machine-wide and the per-user registration and by the side-by-side manifest.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "com/classinfo.h"
#include "com/regkey.h"

namespace k10::com {

// Machine-wide below HKEY_CLASSES_ROOT, or for the current user below HKCU\Software\Classes.
enum class Scope { Machine, User };

// The threading model every class is registered with.
inline constexpr const wchar_t* kThreadingModel = L"Apartment";
// The proxy/stub class of dispinterfaces (the platform's IDispatch marshaler).
inline constexpr GUID kPSDispatch = {0x00020420, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};

// "Korvel10.Global" and "Korvel10.Global.1".
std::wstring ProgId(const LibraryInfo& lib, const ClassInfo& ci);
std::wstring VersionedProgId(const LibraryInfo& lib, const ClassInfo& ci);
// The type library's version as registered: "1.0".
std::wstring LibVersion(const LibraryInfo& lib);
// The type library's names of a class's dispinterface and its event dispinterface.
std::wstring InterfaceName(const ClassInfo& ci);
std::wstring EventInterfaceName(const ClassInfo& ci);

// What registration writes for a creatable class served by module: CLSID\{clsid} with its
// server, ProgIDs, type library and version, and the two ProgIDs' keys.
std::vector<RegistryRow> ClassRows(const LibraryInfo& lib, const ClassInfo& ci, const std::wstring& module);

HRESULT Register(Scope scope);
// Removes what Register(scope) wrote for this module. Keys another build of the library shares
// with it (ProgIDs, type library and interface keys) stay while that one is still registered.
HRESULT Unregister(Scope scope);

}  // namespace k10::com
