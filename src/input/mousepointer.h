// MousePointer: the screen position of the mouse cursor, with assignments pending until SetPos.
#pragma once
#include "frame/libobject.h"

namespace k10::input {

class MousePointer : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"MousePointer";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID { idChanged = 1, idGetPos = 2, idPosX = 3, idPosY = 4, idSetPos = 5 };
    // Reads the cursor (GetPos): fails as GetPos does.
    MousePointer();
    // Applies a pending change.
    ~MousePointer() override;

    bool Changed() const { return changed_; }
    void SetChanged(bool on) { changed_ = on; }
    // Reads the cursor position; qelErrUnexpected with "API-Error '<last error>'" when the system refuses.
    void GetPos();
    int32_t PosX() const { return x_; }
    int32_t PosY() const { return y_; }
    // Only store the value, pending until SetPos.
    void SetPosX(int32_t x);
    void SetPosY(int32_t y);
    // Moves the cursor to x and y, each one converted to a 32-bit integer (halves to even) or, when
    // missing, the stored position; qelErrBadParam and no change when one does not convert.
    void SetPos(const VARIANT& x, const VARIANT& y);

private:
    void MoveTo(int32_t x, int32_t y);

    int32_t x_ = 0, y_ = 0;
    bool changed_ = false;
};

}  // namespace k10::input
