// The steps of Object::Invoke that live in their own files: argument placement, binding,
// write-back, forwarding to a returned object or array, and error mapping.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <vector>
#include "com/call.h"
#include "com/member.h"

namespace k10::com::invoke {

// A binding failure of one argument: the HRESULT and the argument's rgvarg index (argErr).
struct Failure {
    HRESULT hr;
    UINT argErr;
};

// Declared types that the handler takes as they come: Variants, arrays and objects keep their
// subtype; everything else is converted.
inline bool TakenAsIs(const Type& t) { return t.vt == VT_VARIANT || (t.vt & VT_ARRAY); }

// Where each declared parameter's argument is in DISPPARAMS: given[k] (nullptr when not
// passed) and its rgvarg index. posSlots counts the parameters that take positional arguments.
struct Placement {
    std::vector<VARIANT*> given;
    std::vector<UINT> index;
    size_t posSlots = 0;
    UINT argErr = 0;  // with DISP_E_PARAMNOTFOUND: the rgvarg index of the named argument refused
};

// Assigns the caller's positional, named and put-value arguments to the member's parameters.
// Failures are answered as HRESULTs (DISP_E_PARAMNOTFOUND with out.argErr); DISP_E_BADPARAMCOUNT
// for a member without a parameter array means more positional arguments than it takes.
HRESULT PlaceArguments(const Member& m, DISPPARAMS& params, Placement& out);

// Binds one declared parameter to what the caller gave (nullptr: not given). Throws Failure.
void Bind(const Param& p, VARIANT* given, UINT rgIndex, Call::Arg& arg);
// The positional arguments from the first one past posSlots on as a 0-based array of Variants
// (an unallocated array when there are none). inPlace: array arguments are packed as references
// to the caller's arrays instead of copies.
Variant PackParamArray(const DISPPARAMS& params, size_t posSlots, bool inPlace = false);
// Stores what the handler wrote to in/out arguments into the caller's variables; answers the
// first failure (E_OUTOFMEMORY, DISP_E_OVERFLOW, DISP_E_TYPEMISMATCH...) and never throws.
HRESULT WriteBack(std::vector<Call::Arg>& args) noexcept;

// Whether arguments beyond a member's parameters go to the object or array it returns.
bool ForwardsArguments(const Member& m);
// Reads the member (self's id) and hands the arguments to what it returns: an array is indexed
// by them, an object receives them at its default member.
HRESULT ForwardToResult(IDispatch* self, DISPID id, LCID lcid, DISPPARAMS& params, VARIANT* result, EXCEPINFO* excep,
    UINT* argErr);

// The answer for the exception being handled: Failure as its HRESULT and argErr, Error as
// DISP_E_EXCEPTION with EXCEPINFO and the thread's error object (for iid), bad_alloc as runtime
// error 7 the same way, anything else as E_UNEXPECTED. E_OUTOFMEMORY when the EXCEPINFO does not
// fit in memory. Call only inside a catch block.
HRESULT CurrentExceptionToHresult(const GUID& iid, EXCEPINFO* excep, UINT* argErr);

}  // namespace k10::com::invoke
