// The library functions that Library and Global answer without their member table (see
// frame::LibraryQuickCall); handed down to the frame by Start().
#pragma once
#include <windows.h>
#include "frame/libobject.h"

namespace k10::library {

bool QuickCall(frame::LibObject& self, DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result);

}  // namespace k10::library
