/*
 * Turns the answer of an Invoke into a phrase saying what is wrong with it, or an empty string.
 * The EXCEPINFO is completed, copied and released first, whatever the HRESULT, and the verdict is
 * then reached from the copies.
 */
#include "robust/verdict.h"
#include <cstdio>

namespace k10::robust {

std::wstring Hex(unsigned long v) {
    wchar_t buf[16];
    swprintf(buf, 16, L"0x%08lX", v);
    return buf;
}

std::wstring Unclean(HRESULT hr, EXCEPINFO& ei) {
    // A server may postpone filling in the structure, so its callback has to run before the fields
    // are read.
    if (hr == DISP_E_EXCEPTION && ei.pfnDeferredFillIn) ei.pfnDeferredFillIn(&ei);
    const std::wstring description = ei.bstrDescription ? ei.bstrDescription : L"";
    // An exception has its number in scode or in wCode. A bare wCode becomes a failure HRESULT:
    // 1004 gives 0x800A03EC.
    const HRESULT number = ei.scode ? ei.scode : (ei.wCode ? MAKE_HRESULT(1, FACILITY_CONTROL, ei.wCode) : S_OK);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    // Cleared so that a caller who frees the strings again finds null pointers.
    ei = EXCEPINFO{};
    switch (hr) {
    case S_OK:
    // The argument errors of the dispatch protocol: the caller's host names them (13, 6, 450, 448).
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTFOUND:
    case DISP_E_PARAMNOTOPTIONAL:
    case DISP_E_BADVARTYPE:
    case DISP_E_NONAMEDARGS:
    case DISP_E_MEMBERNOTFOUND: return {};
    case DISP_E_EXCEPTION: break;
    default: return L"failed with " + Hex(static_cast<unsigned long>(hr)) + L" and no error information";
    }
    if (number == S_OK) return L"an exception without a number (\"" + description + L"\")";
    if (SUCCEEDED(number)) return L"an exception with a success code " + Hex(static_cast<unsigned long>(number));
    if (description.empty()) return L"error " + Hex(static_cast<unsigned long>(number)) + L" without a description";
    // A dispatch code as the number of an exception: its description belongs to another error.
    if (HRESULT_FACILITY(number) == FACILITY_DISPATCH)
        return L"an exception numbered with the dispatch code " + Hex(static_cast<unsigned long>(number)) + L" (\"" +
               description + L"\")";
    return {};
}

}  // namespace k10::robust
