/*
 * Holds a copy of the cursor position that is read, edited and applied in separate steps. The
 * constructor and GetPos fill it from the system, assigning PosX or PosY marks it changed, and
 * SetPos or the destructor moves the cursor through MoveTo. Reading again with GetPos drops a
 * pending assignment.
 */
#include "input/mousepointer.h"
#include <string>
#include "com/adapt.h"
#include "com/coerce.h"
#include "com/error.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "input/platform.h"

namespace k10::input {

using namespace k10::frame;

const com::ClassInfo& MousePointer::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidMousePointer, guids::kIidMousePointer, GUID_NULL, cCreatable,
        {
            Property<&MousePointer::Changed, &MousePointer::SetChanged>(L"Changed", idChanged,
                L"True while an assigned PosX or PosY waits for SetPos"),
            Method<&MousePointer::GetPos>(L"GetPos", idGetPos, L"Reads the cursor position into PosX and PosY"),
            Property<&MousePointer::PosX, &MousePointer::SetPosX>(L"PosX", idPosX,
                L"The horizontal cursor position in screen pixels, as last read or assigned"),
            Property<&MousePointer::PosY, &MousePointer::SetPosY>(L"PosY", idPosY,
                L"The vertical cursor position in screen pixels, as last read or assigned"),
            Method<&MousePointer::SetPos>(L"SetPos", idSetPos, {{L"x", pOptional}, {L"y", pOptional}},
                L"Moves the cursor to x, y or, where left out, to PosX, PosY; qelErrBadParam for a value that is not a number"),
        },
        {}, L"The mouse cursor's screen position; creatable as Korvel10.MousePointer, also Global.QelMousePointer",
        [] { return com::New<MousePointer>().detach()->disp(); }};
    return ci;
}

MousePointer::MousePointer() : LibObject(Class()) { GetPos(); }

MousePointer::~MousePointer() {
    // An assignment without SetPos takes effect here at the latest, when the object is destroyed;
    // setting Changed to False beforehand cancels it.
    if (changed_) MoveTo(x_, y_);
}

void MousePointer::GetPos() {
    POINT p{};
    if (!Platform().getCursorPos(&p)) {
        // Fetched before ClearThreadError and before the strings are built, since either could
        // replace the last error. The stored position and changed_ stay as they were.
        const DWORD code = GetLastError();
        com::ClearThreadError();
        throw com::Error(qelErrUnexpected, L"Korvel10." + std::wstring(kTypeName), L"API-Error '" + std::to_wstring(code) + L"'");
    }
    x_ = p.x;
    y_ = p.y;
    changed_ = false;
}

void MousePointer::SetPosX(int32_t x) {
    x_ = x;
    changed_ = true;
}

void MousePointer::SetPosY(int32_t y) {
    y_ = y;
    changed_ = true;
}

void MousePointer::SetPos(const VARIANT& x, const VARIANT& y) {
    auto coordinate = [this](const VARIANT& v, int32_t stored) {
        if (com::IsMissing(v)) return stored;
        com::Variant out;
        if (FAILED(com::TryCoerce(v, VT_I4, out))) Raise(qelErrBadParam);
        return static_cast<int32_t>(out.raw().lVal);
    };
    // Both values convert before anything is stored, so a bad y does not leave a new x behind.
    // With 10, 20 stored, x missing and y 35, the cursor goes to 10, 35.
    const int32_t newX = coordinate(x, x_);
    const int32_t newY = coordinate(y, y_);
    MoveTo(newX, newY);
}

void MousePointer::MoveTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    Platform().setCursorPos(x, y);  // a refused move is not reported
    changed_ = false;
}

}  // namespace k10::input
