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
// The type library embedded in ThisModule(), loaded once per thread and kept until the thread's
// last object (counted by ObjectCreated/ObjectDestroyed) is gone; null when it has none.
ITypeLib* EmbeddedTypeLib();
// Whether the thread holds the type library now.
bool ThreadTypeLibLoaded();
// Drops the thread's cached type library (done when its last object goes).
void ReleaseThreadTypeLib();

}  // namespace k10::com
