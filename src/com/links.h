// What com takes from the layers above it, handed over once by the program's start
// (root::Start(): DllMain, the build's tools, the test programs) before any thread uses it.
#pragma once
#include "com/classinfo.h"

namespace k10::com {

struct Links {
    const LibraryInfo& (*library)();  // behind TheLibrary(): every class and enumeration
    void (*raiseRuntime)(int n);      // behind ThrowRuntimeError(n): throws, never returns
};
void SetLinks(const Links& links);

}  // namespace k10::com
