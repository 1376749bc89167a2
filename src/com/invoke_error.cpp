// What a failed member call answers its caller: HRESULT, argErr, EXCEPINFO and the thread's
// error object.
#include <new>
#include "com/error.h"
#include "com/invoke_steps.h"

namespace k10::com::invoke {

namespace {

void FillExcep(const Error& e, const GUID& iid, EXCEPINFO* excep) {
    SetThreadError(e, iid);
    if (!excep) return;
    *excep = {};
    excep->scode = e.number;
    excep->bstrSource = SysAllocString(e.source.c_str());
    excep->bstrDescription = SysAllocString(e.description.c_str());
    if (!e.helpFile.empty()) excep->bstrHelpFile = SysAllocString(e.helpFile.c_str());
    excep->dwHelpContext = e.helpContext;
}

}  // namespace

HRESULT CurrentExceptionToHresult(const GUID& iid, EXCEPINFO* excep, UINT* argErr) {
    try {
        throw;
    } catch (const Failure& f) {
        if (argErr) *argErr = f.argErr;
        return f.hr;
    } catch (const Error& e) {
        FillExcep(e, iid, excep);
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace k10::com::invoke
