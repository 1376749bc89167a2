// A client's own object, not one of the library's: what a caller may hand over where an object
// is expected.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "com/ptr.h"

namespace k10::robust {

// mute: knows no member (every name is unknown, no default value). willing: answers every
// name and every call with success and an empty string (a debug output's target).
enum class Foreign { mute, willing };

com::Ptr<IDispatch> NewForeign(Foreign kind);

}  // namespace k10::robust
