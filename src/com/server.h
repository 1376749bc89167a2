// Server-wide counts behind DllCanUnloadNow, and the library's own type library.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "com/ptr.h"

namespace k10::com {

void ObjectCreated();
void ObjectDestroyed();
// Objects alive in the process (all threads).
long LiveObjects();
void LockServer(bool lock);
long ServerLocks();

// The module that holds this code (the DLL, or a test program linked with it).
HMODULE ThisModule();
// The full path of ThisModule().
std::wstring ThisModulePath();
// The type library embedded in ThisModule(), loaded once per thread; null when it has none.
ITypeLib* EmbeddedTypeLib();
// Drops the thread's cached type library (thread or module shutdown).
void ReleaseThreadTypeLib();

}  // namespace k10::com
