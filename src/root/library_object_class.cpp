// The Library object's class: its member table is the library functions.
#include "root/library_object_class.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "root/library_functions.h"

namespace k10::root {

const com::ClassInfo& LibraryObjectClassInfo() {
    static const com::ClassInfo ci{frame::LibraryObject::kTypeName, frame::guids::kClsidLibrary, frame::guids::kIidLibrary,
        GUID_NULL, 0, LibraryFunctions(com::mGlobalOnly), {},
        L"The library object (Global.Qel): the shared collections and the library functions, the same for every Global of a "
        L"thread",
        nullptr};
    return ci;
}

}  // namespace k10::root
