#include "input/input_functions.h"
#include "com/adapt.h"
#include "frame/errors.h"
#include "frame/libid.h"
#include "frame/library_object.h"
#include "input/input_enums.h"
#include "input/keyboard.h"
#include "input/mousepointer.h"
#include "input/platform.h"

namespace k10::input {

using namespace k10::frame;

namespace {
namespace automation {
// The inner namespace keeps the function apart from the class of the same name. Callers of one
// library get the same object, so Notify and SaveChanges set by one apply to the others too.
input::Keyboard* Keyboard(com::Call& c) { return &LibraryOf(c).shared<input::Keyboard>(); }
}  // namespace automation
// The constructor reads the cursor, so this call fails when the read does.
com::Ptr<MousePointer> QelMousePointer() { return com::New<MousePointer>(); }

// Plays the sound while the call returns; the type goes to the system unchecked.
void MessageBeep(MsgType type) {
    if (!Platform().messageBeep(static_cast<UINT>(type))) RaiseError(qelErrBadCall);
}
}  // namespace

std::vector<com::Member> InputFunctions() {
    using namespace com;
    return {
        Get<&automation::Keyboard>(L"Keyboard", libid::Keyboard,
            L"Returns the library's Keyboard object: key states and keyboard settings"),
        Method<&MessageBeep>(L"MessageBeep", libid::MessageBeep, {{L"MsgType"}},
            L"Plays one of the system's message sounds (QelMsgType); qelErrBadCall when the system refuses it"),
        Get<&QelMousePointer>(L"QelMousePointer", libid::QelMousePointer,
            L"Returns a new MousePointer object holding the cursor position"),
    };
}

}  // namespace k10::input
