// Keyboard: the state of the calling thread's keys and two keyboard settings of the system.
#pragma once
#include "frame/library_object.h"
#include "frame/libobject.h"
#include "input/input_enums.h"

namespace k10::input {

// The library's one shared keyboard object; counts as a holder of the library.
class Keyboard : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Keyboard";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idAlternate = 1,
        idCapsLock = 2,
        idCapsLockDown = 3,
        idControl = 4,
        idDelay = 5,
        idInsert = 6,
        idInsertDown = 7,
        idKeyDown = 8,
        idKeyOn = 9,
        idLAlternate = 10,
        idLControl = 11,
        idLShift = 12,
        idNotify = 13,
        idNumLock = 14,
        idNumLockDown = 15,
        idParent = 16,
        idPreference = 17,
        idRAlternate = 18,
        idRControl = 19,
        idRShift = 20,
        idSaveChanges = 21,
        idScrollLock = 22,
        idScrollLockDown = 23,
        idShift = 24
    };
    Keyboard();

    // Down: bit 7 of the key's state; toggled (on): bit 0. Any code passes through unchecked.
    static bool KeyDown(VirtualKey key);
    static bool KeyOn(VirtualKey key);

    // The system's repeat delay (0 to 3 as it reports it); qelErrUnexpected when it refuses.
    KbdDelay Delay() const;
    // qelErrBadCall outside 0 to 3, qelErrUnexpected when the system refuses.
    void SetDelay(KbdDelay delay);
    bool Preference() const;
    void SetPreference(bool on);

    bool Notify() const { return notify_; }
    void SetNotify(bool on) { notify_ = on; }
    bool SaveChanges() const { return saveChanges_; }
    void SetSaveChanges(bool on) { saveChanges_ = on; }

private:
    // The flags of a settings change: send the change notification, write the user profile.
    UINT ChangeFlags() const;
    void Change(UINT action, UINT value);

    bool notify_ = true;
    bool saveChanges_ = true;
    frame::LibraryUse libraryUse_;  // last: released right after the destructor body
};

}  // namespace k10::input
