#include "about/about_functions.h"
#include "about/icon.h"
#include "about/show_about.h"
#include "com/call.h"
#include "frame/errors.h"
#include "frame/library.h"

namespace k10::about {

using namespace k10::frame;

std::vector<com::Member> AboutFunctions() {
    using namespace com;
    const Param number{L"Number", tEnum(L"QelIcons")};
    return {
        {L"ShowAbout", libid::ShowAbout, Kind::Method, tVoid,
            {{L"Caption", tStr}, {L"Icon", tPicture}, {L"FirstLine", tStr}, {L"AdditionalLines", tVarArray, pParamArray}},
            [](Call& c) { about::ShowAbout(c.str(0), c.obj(1), c.str(2), c[3].raw()); },
            L"Shows the modal about box with a caption, an icon (Nothing: the library's) and its lines sliding in, until OK is "
            L"pressed; qelErrBadCall for a line that is no text"},
        {L"LoadQelIcon", libid::LoadQelIcon, Kind::Method, tPicture, {number},
            [](Call& c) { c.ret(Variant(static_cast<IDispatch*>(about::LoadQelIcon(c.i4(0)).get()))); },
            L"Returns the library's icon as a Picture (QelIcons)", mGlobalOnly},
        {L"LoadQelIcon", libid::LoadQelIcon, Kind::Method, tPicture, {number},
            [](Call& c) {
                if (c.i4(0) != 0) RaiseError(qelErrBadCall, LibraryClass());
                c.ret(Variant(static_cast<IDispatch*>(about::LoadQelIcon(0).get())));
            },
            L"Returns the library's icon as a Picture; qelErrBadCall for any Number but 0", mLibraryOnly | mNoDeletedCheck},
    };
}

}  // namespace k10::about
