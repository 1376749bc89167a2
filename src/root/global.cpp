#include "root/global.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "root/library_functions.h"

namespace k10::root {

using namespace k10::frame;

const com::ClassInfo& Global::Class() {
    static const com::ClassInfo ci{Global::kTypeName, guids::kClsidGlobal, guids::kIidGlobal, GUID_NULL,
        com::cCreatable | com::cAppObject, LibraryFunctions(com::mLibraryOnly), {},
        L"The application object (Korvel10.Global): the library functions, callable without qualification where the client "
        L"supports it",
        [] { return com::New<Global>().detach()->disp(); }};
    return ci;
}

Global::Global() : LibObject(Class()) {}

}  // namespace k10::root
