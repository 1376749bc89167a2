// What a failed member call answers its caller: HRESULT, argErr, EXCEPINFO and the thread's
// error object.
#include <new>
#include "com/error.h"
#include "com/faults.h"
#include "com/invoke_steps.h"

namespace k10::com::invoke {

namespace {

// False when a string did not fit in memory: then excep holds nothing.
bool FillExcep(const Error& e, const GUID& iid, EXCEPINFO* excep) {
    SetThreadError(e, iid);
    if (!excep) return true;
    *excep = {};
    excep->scode = e.number;
    excep->bstrSource = K10_FALLIBLE(nullptr, SysAllocString(e.source.c_str()));
    excep->bstrDescription = K10_FALLIBLE(nullptr, SysAllocString(e.description.c_str()));
    if (!e.helpFile.empty()) excep->bstrHelpFile = K10_FALLIBLE(nullptr, SysAllocString(e.helpFile.c_str()));
    excep->dwHelpContext = e.helpContext;
    if (excep->bstrSource && excep->bstrDescription && (excep->bstrHelpFile || e.helpFile.empty())) return true;
    SysFreeString(excep->bstrSource);
    SysFreeString(excep->bstrDescription);
    SysFreeString(excep->bstrHelpFile);
    *excep = {};
    return false;
}

// Running out of memory as runtime error 7; E_OUTOFMEMORY when even that does not fit.
HRESULT OutOfMemory(const GUID& iid, EXCEPINFO* excep) {
    try {
        ThrowRuntimeError(7);
    } catch (const Error& e) {
        if (FillExcep(e, iid, excep)) return DISP_E_EXCEPTION;
    } catch (...) {}
    return E_OUTOFMEMORY;
}

}  // namespace

HRESULT CurrentExceptionToHresult(const GUID& iid, EXCEPINFO* excep, UINT* argErr) {
    try {
        throw;
    } catch (const Failure& f) {
        if (argErr) *argErr = f.argErr;
        return f.hr;
    } catch (const Error& e) {
        return FillExcep(e, iid, excep) ? DISP_E_EXCEPTION : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(iid, excep);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace k10::com::invoke
