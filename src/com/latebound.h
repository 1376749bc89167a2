// Late-bound calls on any automation object.
#pragma once
#include <initializer_list>
#include <span>
#include <vector>
#include "com/variant.h"

namespace k10::com {

// Calls member id on obj (args in declaration order; pass VT_BYREF variants for in/out).
// A failure is raised as an Error carrying the callee's number, source and description.
Variant Invoke(IDispatch* obj, DISPID id, WORD flags, std::span<VARIANT> args, LCID lcid = LOCALE_USER_DEFAULT);
// The same by member name (looked up with GetIDsOfNames in lcid).
Variant InvokeByName(IDispatch* obj, const wchar_t* name, WORD flags, std::span<VARIANT> args, LCID lcid = LOCALE_USER_DEFAULT);
// The member id of name on obj, or DISPID_UNKNOWN.
DISPID IdOfName(IDispatch* obj, const wchar_t* name, LCID lcid = LOCALE_USER_DEFAULT);

// Every item of a collection object, ours or a client's: through _NewEnum, else Count and Item.
std::vector<Variant> ItemsOf(IDispatch* collection);

}  // namespace k10::com
