// Conversions between automation types by the platform's rules and the user's locale.
#pragma once
#include "com/member.h"
#include "com/variant.h"

namespace k10::com {

// v converted to vt (by-reference sources are read through). Failures raise runtime error 13
// (type mismatch) or 6 (overflow).
Variant Coerce(const VARIANT& v, VARTYPE vt);
// The same, answering the platform's HRESULT instead of raising.
HRESULT TryCoerce(const VARIANT& v, VARTYPE vt, Variant& out);
// The value of a declared default (Empty for none), in the subtype the default names.
Variant DefaultValue(const Default& d);
// Stores value into the caller's by-reference variable target (VT_BYREF | type), converting it
// to the variable's type unless that is Variant.
HRESULT StoreByRef(VARIANT* target, const VARIANT& value);

}  // namespace k10::com
