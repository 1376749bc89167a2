/*
 * Loads the library's icon by number and describes the enumeration of those numbers, QelIcons.
 */
#include "about/icon.h"
#include <climits>
#include "forms/resources.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::about {

using namespace k10::frame;

com::Ptr<IPictureDisp> LoadQelIcon(int32_t number) {
    // Tested first because INT32_MAX + 1 would be undefined signed overflow; otherwise 0 loads
    // resource 1 and 1 loads resource 2.
    if (number == INT32_MAX) RaiseRuntime(6);
    return forms::LoadResIcon(number + 1);
}

const com::EnumInfo& QelIconsEnum() {
    static const com::EnumInfo e{L"QelIcons", guids::kEnumQelIcons,
        {
            {L"qelIcoKorvel", 0, L"The library's icon"},
            {L"qelIcoWrench", 0, L"The library's icon (the same picture as qelIcoKorvel)"},
        },
        L"The icons LoadQelIcon loads"};
    return e;
}

}  // namespace k10::about
