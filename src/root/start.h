// Hands the library's table, the Library class and the runtime-error raiser down to com and frame,
// which cannot name the layers above them. Called once at the start of every program that holds
// the library (DllMain on attach, the build's tools, the test and bench programs), before any
// thread uses it.
#pragma once

namespace k10::root {

void Start();

}  // namespace k10::root
