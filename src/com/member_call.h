// What every call of a member runs around its body, whichever way the call came in: through
// the member table (Object::Invoke: placement, binding, write-back) or through the member's
// typed quick handler (com/quick.h), and a typed vtable slot alike:
//   Boundary(self, excep, argErr, body)  self kept alive for the call; what body throws answered
//                                        as every member's error (CurrentExceptionToHresult);
//   MemberCalls::Admit(self, m)          the checks before the body (com/object.h; AdmitAs<Self>
//                                        binds them at compile time for a final class): the
//                                        class's BeforeCall (a library object's deleted state
//                                        unless mNoDeletedCheck, a class's own);
//   arguments                            of the declared types (AutoOf<T>::type): the table
//                                        coerces them (Bind), a quick handler takes only those
//                                        that already have them.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include "com/dual.h"
#include "com/invoke_steps.h"
#include "com/member.h"
#include "com/object.h"

namespace k10::com::invoke {

template <class Body>
HRESULT Boundary(Object& self, EXCEPINFO* excep, UINT* argErr, Body&& body) noexcept {
    // Whatever the body releases, self (and its class's iid, read below) stays until the end.
    MemberCalls::Hold keep(self);
    try {
        return body();
    } catch (...) {
        return CurrentExceptionToHresult(self.classInfo().iid, excep, argErr);
    }
}

// The same for a vtable slot: what body throws answered as the slot's HRESULT (SlotFailure).
template <class Body>
HRESULT SlotBoundary(Object& self, Body&& body) noexcept {
    MemberCalls::Hold keep(self);
    try {
        return body();
    } catch (...) {
        return SlotFailure(self.classInfo().iid);
    }
}

}  // namespace k10::com::invoke
