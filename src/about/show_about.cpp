/*
 * Checks and converts the arguments of the about box, then shows it. ShowAbout gathers the lines
 * through CollectLines and gets the icon handle through IconOf before it creates an AboutForm, so
 * a bad line or icon raises with no window made.
 */
#include "about/show_about.h"
#include <olectl.h>
#include "about/about_form.h"
#include "about/icon.h"
#include "com/coerce.h"
#include "com/safearray.h"
#include "com/values.h"
#include "frame/errors.h"
#include "util/arrays.h"

namespace k10::about {

using namespace k10::frame;
using com::Variant;

namespace {
[[noreturn]] void RaiseBadCall() { RaiseError(qelErrBadCall, std::wstring_view(AboutForm::kName)); }

// The icon handle of an icon picture (the picture keeps it alive).
HICON IconOf(IPicture* keep) {
    SHORT type = PICTYPE_UNINITIALIZED;
    OLE_HANDLE handle = 0;
    if (!keep || FAILED(keep->get_Type(&type)) || type != PICTYPE_ICON || FAILED(keep->get_Handle(&handle)) || !handle)
        RaiseBadCall();
    return reinterpret_cast<HICON>(static_cast<UINT_PTR>(handle));
}
}  // namespace

std::vector<std::wstring> CollectLines(const VARIANT& additionalLines) {
    // Wrapped once more, then flattened one level per pass until no element is an array.
    com::SafeArray outer = com::NewVector(VT_VARIANT, 0, 1);
    {
        com::ArrayData data(outer.get());
        // VariantCopyInd follows a by-reference argument and copies the value, so the flattening
        // works on a copy and leaves the caller's array alone.
        com::Check(VariantCopyInd(&data.as<VARIANT>()[0], const_cast<VARIANT*>(&additionalLines)));
    }
    Variant lines = Variant::array(outer.release(), VT_VARIANT);
    // An argument (a, (b, (c))) is wrapped as ((a, (b, (c)))) and becomes (a, (b, (c))), then (a,
    // b, (c)), then (a, b, c). A result without elements ends the loop at once.
    for (bool found = true; found && com::ElementCount(com::ArrayOf(lines.raw())) > 0;)
        lines = util::TransformPArray(lines.raw(), found);
    std::vector<std::wstring> out;
    SAFEARRAY* sa = com::ArrayOf(lines.raw());
    const size_t n = com::ElementCount(sa);
    if (n == 0) return out;
    com::ArrayData data(sa);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Variant text;
        if (FAILED(com::TryCoerce(data.as<VARIANT>()[i], VT_BSTR, text))) RaiseBadCall();
        out.emplace_back(com::BstrView(text.raw()));
    }
    return out;
}

void ShowAbout(std::wstring_view caption, IDispatch* icon, std::wstring_view firstLine, const VARIANT& additionalLines) {
    std::vector<std::wstring> lines = CollectLines(additionalLines);
    com::Ptr<IPicture> picture;
    if (icon) {
        if (FAILED(icon->QueryInterface(IID_IPicture, picture.putVoid()))) RaiseBadCall();
    } else {
        com::Check(LoadQelIcon(0)->QueryInterface(IID_IPicture, picture.putVoid()));
    }
    HICON handle = IconOf(picture.get());
    // Declared after picture, so it is destroyed first: the picture, and with it the icon handle,
    // outlives the form.
    AboutForm form;
    form.Fill(std::wstring(caption), handle, std::wstring(firstLine), lines);
    form.ShowModal();
}

}  // namespace k10::about
