// The Library object's class: its member table is the library functions.
#include "com/classinfo.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "library/library_functions.h"

// Declared by the frame, which cannot know the library functions.
namespace k10::frame {

const com::ClassInfo& LibraryClass() {
    static const com::ClassInfo ci{Library::kTypeName, guids::kClsidLibrary, guids::kIidLibrary, GUID_NULL, 0,
        library::LibraryFunctions(com::mGlobalOnly), {},
        L"The library object (Global.Qel): the shared collections and the library functions, the same for every Global of a "
        L"thread",
        nullptr};
    return ci;
}

}  // namespace k10::frame
