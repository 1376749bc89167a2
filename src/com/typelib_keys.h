// The registry keys of the type library and of its dispinterfaces, written below a classes
// root by hand: the per-user registration, where the platform's RegisterTypeLibForUser is not
// to be relied on (this platform's writes the machine-wide keys).
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include "com/classinfo.h"
#include "com/regkey.h"

namespace k10::com {

// The keys of the type library and its dispinterfaces as rows: TypeLib\{libid}\<version> (name,
// FLAGS, HELPDIR, 0\win32|win64 = module) and Interface\{iid} of every class's dispinterface and
// event dispinterface. FLAGS and HELPDIR as given: the installer package, which stands in for
// machine-wide registration, gives the flags the platform's registration writes and the
// installed folder.
std::vector<RegistryRow> TypeLibRows(const LibraryInfo& lib, const std::wstring& module, const std::wstring& flags,
    const std::wstring& helpDir, SYSKIND kind);
// Writes those keys below root with FLAGS "0" and HELPDIR module's folder (the per-user registration).
bool WriteTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind);
// Removes this module's entry for kind; the version key, the library key and the interface
// keys go when no other entry remains.
void RemoveTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind);

}  // namespace k10::com
