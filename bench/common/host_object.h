// The host's own object for the scripts a benchmark runs: a high-resolution clock and new
// objects of the library linked into the benchmark (the registered DLL is never loaded).
#pragma once
#include <windows.h>
#include "com/ptr.h"

namespace bench {

// Members: Seconds() (the performance counter in seconds), Create(className) (a new object of
// a creatable library class: "Global", "Expression", "Messages", "List").
k10::com::Ptr<IDispatch> NewHostObject();

// A new object of a creatable library class by its name; throws std::runtime_error for others.
k10::com::Ptr<IDispatch> CreateLibraryObject(const wchar_t* className);

}  // namespace bench
