// The library functions: one table for the Library object and the application object Global.
// Subsystems contribute their members (declared in their own <folder>_functions.h); an entry flagged
// mGlobalOnly or mLibraryOnly belongs to one form only.
#pragma once
#include <vector>
#include "com/member.h"

namespace k10::root {

// Every library function, in member-id order, without the entries flagged `exclude`.
std::vector<com::Member> LibraryFunctions(uint16_t exclude);

}  // namespace k10::root
