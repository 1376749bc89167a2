// The Library object's ClassInfo, handed to the frame at start-up (read as
// frame::LibraryObject::Class()).
#pragma once
#include "com/classinfo.h"

namespace k10::root {

const com::ClassInfo& LibraryObjectClassInfo();

}  // namespace k10::root
