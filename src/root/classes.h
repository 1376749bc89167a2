// The table of every class and enumeration, which com takes from here (com::TheLibrary()).
#pragma once
#include "com/classinfo.h"

namespace k10::root {

const com::LibraryInfo& Classes();

}  // namespace k10::root
