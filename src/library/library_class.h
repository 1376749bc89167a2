// The Library object's class, which the frame's Library takes from here (frame::LibraryClass()).
#pragma once
#include "com/classinfo.h"

namespace k10::library {

const com::ClassInfo& LibraryClass();

}  // namespace k10::library
