#include "about/icon.h"
#include <climits>
#include "com/call.h"
#include "forms/resources.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library.h"
#include "about/about_functions.h"

namespace k10::about {

using namespace k10::frame;

com::Ptr<IPictureDisp> LoadQelIcon(int32_t number) {
    if (number == INT32_MAX) RaiseRuntime(6);
    return forms::LoadResIcon(number + 1);
}

const com::EnumInfo& QelIconsEnum() {
    static const com::EnumInfo e{L"QelIcons", guids::kEnumQelIcons, {{L"qelIcoKorvel", 0}, {L"qelIcoWrench", 0}},
        L"Icons of the library"};
    return e;
}

std::vector<com::Member> AboutFunctions() {
    using namespace com;
    const Param number{L"Number", tEnum(L"QelIcons")};
    return {
        {L"LoadQelIcon", libid::LoadQelIcon, Kind::Method, tPicture, {number},
            [](Call& c) { c.ret(Variant(static_cast<IDispatch*>(about::LoadQelIcon(c.i4(0)).get()))); },
            L"Loads the library's icon", mGlobalOnly},
        {L"LoadQelIcon", libid::LoadQelIcon, Kind::Method, tPicture, {number},
            [](Call& c) {
                if (c.i4(0) != 0) RaiseError(qelErrBadCall, LibraryClass());
                c.ret(Variant(static_cast<IDispatch*>(about::LoadQelIcon(0).get())));
            },
            L"Loads the library's icon", mLibraryOnly | mNoDeletedCheck},
    };
}

}  // namespace k10::about
