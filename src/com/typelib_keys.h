// The registry keys of the type library and of its dispinterfaces, written below a classes
// root by hand: the per-user registration, where the platform's RegisterTypeLibForUser is not
// to be relied on (this platform's writes the machine-wide keys).
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include "com/classinfo.h"

namespace k10::com {

// TypeLib\{libid}\<version> (name, FLAGS, HELPDIR, 0\win32|win64 = module) and
// the interface keys (WriteInterfaceKeys).
bool WriteTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind);
// Interface\{iid} of every class's dual interface and event dispinterface (InterfaceKeys).
bool WriteInterfaceKeys(HKEY root, const LibraryInfo& lib);
// Removes this module's entry for kind; the version key, the library key and the interface
// keys go when no other entry remains.
void RemoveTypeLibKeys(HKEY root, const LibraryInfo& lib, const std::wstring& module, SYSKIND kind);

}  // namespace k10::com
