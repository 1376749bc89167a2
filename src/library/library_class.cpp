// The Library object's class: its member table is the library functions.
#include "library/library_class.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "library/library_functions.h"

namespace k10::library {

const com::ClassInfo& LibraryClass() {
    static const com::ClassInfo ci{frame::Library::kTypeName, frame::guids::kClsidLibrary, frame::guids::kIidLibrary, GUID_NULL,
        0, LibraryFunctions(com::mGlobalOnly), {},
        L"The library object (Global.Qel): the shared collections and the library functions, the same for every Global of a "
        L"thread",
        nullptr};
    return ci;
}

}  // namespace k10::library
