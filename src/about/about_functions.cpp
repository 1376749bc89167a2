#include "about/about_functions.h"
#include "about/icon.h"
#include "about/show_about.h"
#include "com/adapt.h"
#include "com/call.h"
#include "frame/errors.h"
#include "frame/library_object.h"

namespace k10::about {

using namespace k10::frame;

namespace {
namespace automation {

void ShowAbout(std::wstring_view caption, com::AnyObject<IPictureDisp> icon, std::wstring_view firstLine,
    com::ParamArray additionalLines) {
    // The qualifier is needed: a plain ShowAbout would find this wrapper first and call itself.
    about::ShowAbout(caption, icon, firstLine, additionalLines);
}

// The library object has the library's icon only.
template <bool OnLibrary>
com::Ptr<IPictureDisp> LoadQelIcon(QelIcon number) {
    if constexpr (OnLibrary) {
        if (number != QelIcon{0}) RaiseError(qelErrBadCall, LibraryObject::Class());
    }
    return about::LoadQelIcon(static_cast<int32_t>(number));
}

}  // namespace automation
}  // namespace

std::vector<com::Member> AboutFunctions() {
    using namespace com;
    return {
        Method<&automation::ShowAbout>(L"ShowAbout", libid::ShowAbout,
            {{L"Caption"}, {L"Icon"}, {L"FirstLine"}, {L"AdditionalLines"}},
            L"Shows the modal about box with a caption, an icon (Nothing: the library's) and its lines sliding in, until OK is "
            L"pressed; qelErrBadCall for a line that is no text"),
        Method<&automation::LoadQelIcon<false>>(L"LoadQelIcon", libid::LoadQelIcon, {{L"Number"}},
            L"Returns the library's icon as a Picture (QelIcons); any Number but 0 raises runtime error 326 (no such "
            L"resource)",
            mGlobalOnly),
        Method<&automation::LoadQelIcon<true>>(L"LoadQelIcon", libid::LoadQelIcon, {{L"Number"}},
            L"Returns the library's icon as a Picture (QelIcons); qelErrBadCall (Source Korvel10.Library) for any Number but "
            L"0",
            mLibraryOnly | mNoDeletedCheck),
    };
}

}  // namespace k10::about
