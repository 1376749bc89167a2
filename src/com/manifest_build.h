// The side-by-side assembly manifest of the library's DLL, from TheLibrary(): its identity, the
// file with every creatable class (CLSID, ProgIDs, threading model, type library) and the type
// library, and the dispinterfaces with their proxy/stub. It lets an application use the DLL
// from its own folder without registration.
#pragma once
#include <string>

namespace k10::com {

// The manifest as UTF-8 text; version has four parts ("1.0.0.0"), the architecture is this
// build's (amd64 or x86).
std::string AssemblyManifest(const std::wstring& version);

}  // namespace k10::com
