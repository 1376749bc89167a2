// Everything the server registers and the type library describes.
#include "about/icon.h"
#include "com/classinfo.h"
#include "frame/collection.h"
#include "frame/error_enums.h"
#include "frame/global.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "util/list.h"
#include "util/strings.h"

namespace k10::com {

// The tables are filled on the first call, and the entries are reached through functions rather
// than global objects, so nothing here depends on the order in which source files initialize their
// statics. A class or enumeration missing from these arrays is absent from the returned
// description.
const LibraryInfo& TheLibrary() {
    static const ClassInfo* const classes[] = {
        &Global::Class(),
        &Library::Class(),
        &Collection::Class(),
        &util::List::Class(),
    };
    static const EnumInfo* const enums[] = {
        &QelErrorsEnum(),
        &QelRtErrors3To98Enum(),
        &QelRtErrors298To746Enum(),
        &QelRtErrors31001To32811Enum(),
        &about::QelIconsEnum(),
        &util::QelStringTypeEnum(),
    };
    static const LibraryInfo lib{L"Korvel10", guids::kLibId, 1, 0, L"Korvel10 automation library", classes, enums};
    return lib;
}

}  // namespace k10::com
