/*
 * Loads an icon from the module's resources and wraps it in a picture object that takes ownership
 * of the handle.
 */
#include "forms/resources.h"
#include <olectl.h>
#include "com/server.h"
#include "frame/errors.h"

namespace k10::forms {

using namespace k10::frame;

namespace {
constexpr int kResourceNotFound = 326;

[[noreturn]] void RaiseResourceNotFound(int32_t id) {
    std::wstring text = RuntimeDescription(kResourceNotFound);
    if (auto at = text.find(L"%1"); at != std::wstring::npos) text.replace(at, 2, std::to_wstring(id));
    throw Error(RuntimeErrorNumber(kResourceNotFound), L"Korvel10", text);
}
}  // namespace

com::Ptr<IPictureDisp> LoadResIcon(int32_t id) {
    HICON icon = nullptr;
    // Resource ids have 16 bits; without the limit, 65537 would be cut down to 1 and load another
    // icon.
    if (id > 0 && id <= 0xFFFF)
        icon = static_cast<HICON>(LoadImageW(com::ThisModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (!icon) RaiseResourceNotFound(id);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = icon;
    com::Ptr<IPictureDisp> pic;
    HRESULT hr = OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, pic.putVoid());
    if (FAILED(hr)) {
        // The picture did not take the icon, so it is destroyed before Check can throw.
        DestroyIcon(icon);
        com::Check(hr);
    }
    return pic;
}

}  // namespace k10::forms
