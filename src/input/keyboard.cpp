#include "input/keyboard.h"
#include "com/adapt.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "input/platform.h"

namespace k10::input {

using namespace k10::frame;

namespace {
// Action codes for systemParametersInfo: the two reads take the address of the result as data, the
// two writes pass the new value in param and nullptr as data.
constexpr UINT kGetDelay = 22, kSetDelay = 23, kGetPreference = 68, kSetPreference = 69;

// One body each for the members that tell whether a key is down (Shift, Control, Alternate, their
// left and right forms and the ...Down members) and whether a lock is on (CapsLock, NumLock,
// ScrollLock, Insert).
template <int Key>
bool Down() {
    // The key is a template argument because Get binds a function address: each key thus has its
    // own function without parameters, and Down<VK_LMENU> answers for the left Alt key alone.
    return Keyboard::KeyDown(static_cast<VirtualKey>(Key));
}
template <int Key>
bool On() {
    return Keyboard::KeyOn(static_cast<VirtualKey>(Key));
}
}  // namespace

const com::ClassInfo& Keyboard::Class() {
    using namespace com;
    // No creatable flag and nullptr for the factory, unlike Counter and MousePointer: clients get
    // this object from the library instead of creating their own, which keeps one set of switches.
    static const ClassInfo ci{kTypeName, guids::kClsidKeyboard, guids::kIidKeyboard, GUID_NULL, 0,
        {
            Get<&Down<VK_MENU>>(L"Alternate", idAlternate, L"True while an Alt key is down"),
            Get<&On<VK_CAPITAL>>(L"CapsLock", idCapsLock, L"True while Caps Lock is on"),
            Get<&Down<VK_CAPITAL>>(L"CapsLockDown", idCapsLockDown, L"True while the Caps Lock key is down"),
            Get<&Down<VK_CONTROL>>(L"Control", idControl, L"True while a Ctrl key is down"),
            Property<&Keyboard::Delay, &Keyboard::SetDelay>(L"Delay", idDelay,
                L"The delay before a held key repeats (QelKbdDelay); a new value is stored in the user profile when SaveChanges "
                L"is True; qelErrBadCall outside 0 to 3"),
            Get<&On<VK_INSERT>>(L"Insert", idInsert, L"True while Insert is on"),
            Get<&Down<VK_INSERT>>(L"InsertDown", idInsertDown, L"True while the Insert key is down"),
            Get<&Keyboard::KeyDown>(L"KeyDown", idKeyDown, {{L"VirtualKey"}},
                L"Returns True while the key (QelVirtualKeys) is down"),
            Get<&Keyboard::KeyOn>(L"KeyOn", idKeyOn, {{L"VirtualKey"}},
                L"Returns True while the key (QelVirtualKeys) is toggled on, such as Caps Lock"),
            Get<&Down<VK_LMENU>>(L"LAlternate", idLAlternate, L"True while the left Alt key is down"),
            Get<&Down<VK_LCONTROL>>(L"LControl", idLControl, L"True while the left Ctrl key is down"),
            Get<&Down<VK_LSHIFT>>(L"LShift", idLShift, L"True while the left Shift key is down"),
            Property<&Keyboard::Notify, &Keyboard::SetNotify>(L"Notify", idNotify,
                L"When True (the default), a settings change is announced to every top-level window"),
            Get<&On<VK_NUMLOCK>>(L"NumLock", idNumLock, L"True while Num Lock is on"),
            Get<&Down<VK_NUMLOCK>>(L"NumLockDown", idNumLockDown, L"True while the Num Lock key is down"),
            Get<&GetLibrary>(L"Parent", idParent, L"Returns the Library object"),
            Property<&Keyboard::Preference, &Keyboard::SetPreference>(L"Preference", idPreference,
                L"The system's keyboard preference flag (the user prefers the keyboard to the mouse)"),
            Get<&Down<VK_RMENU>>(L"RAlternate", idRAlternate, L"True while the right Alt key is down"),
            Get<&Down<VK_RCONTROL>>(L"RControl", idRControl, L"True while the right Ctrl key is down"),
            Get<&Down<VK_RSHIFT>>(L"RShift", idRShift, L"True while the right Shift key is down"),
            Property<&Keyboard::SaveChanges, &Keyboard::SetSaveChanges>(L"SaveChanges", idSaveChanges,
                L"When True (the default), a settings change is stored in the user profile and outlasts the logon"),
            Get<&On<VK_SCROLL>>(L"ScrollLock", idScrollLock, L"True while Scroll Lock is on"),
            Get<&Down<VK_SCROLL>>(L"ScrollLockDown", idScrollLockDown, L"True while the Scroll Lock key is down"),
            Get<&Down<VK_SHIFT>>(L"Shift", idShift, L"True while a Shift key is down"),
        },
        {}, L"The state of the keys and the keyboard settings (Global.Keyboard)", nullptr};
    return ci;
}

Keyboard::Keyboard() : LibObject(Class()) {}

// GetKeyState follows the messages the thread has taken from its queue, not the hardware at this
// instant, so a loop that handles no messages may keep seeing the same answer. A state of 0x81
// means down and toggled: this test and the one in KeyOn are both true.
bool Keyboard::KeyDown(VirtualKey key) { return (Platform().getKeyState(key) & 0x80) != 0; }
bool Keyboard::KeyOn(VirtualKey key) { return (Platform().getKeyState(key) & 1) != 0; }

KbdDelay Keyboard::Delay() const {
    INT value = 0;
    if (!Platform().systemParametersInfo(kGetDelay, 0, &value, 0)) Raise(qelErrUnexpected);
    return static_cast<KbdDelay>(value);
}

void Keyboard::SetDelay(KbdDelay delay) {
    // The enumeration is an int32_t underneath, so other numbers can arrive; 4 or -1 stops here
    // before a system call.
    if (delay < qelKbdDelay250ms || delay > qelKbdDelay1000ms) Raise(qelErrBadCall);
    Change(kSetDelay, static_cast<UINT>(delay));
}

bool Keyboard::Preference() const {
    // The system writes a four-byte BOOL, which a bool could not hold.
    BOOL value = FALSE;
    if (!Platform().systemParametersInfo(kGetPreference, 0, &value, 0)) Raise(qelErrUnexpected);
    return value != FALSE;
}

void Keyboard::SetPreference(bool on) { Change(kSetPreference, on ? 1 : 0); }

// Both switches on, as at first, give 2 | 1 = 3; with both off the result is 0 and the setting
// changes without an announcement or a profile entry.
UINT Keyboard::ChangeFlags() const { return (notify_ ? SPIF_SENDCHANGE : 0) | (saveChanges_ ? SPIF_UPDATEINIFILE : 0); }

void Keyboard::Change(UINT action, UINT value) {
    if (!Platform().systemParametersInfo(action, value, nullptr, ChangeFlags())) Raise(qelErrUnexpected);
}

}  // namespace k10::input
