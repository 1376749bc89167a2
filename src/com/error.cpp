/*
 * Turns failures into Error objects and publishes them again through COM. A plain HRESULT gets its
 * text from the system, while an EXCEPINFO is emptied into an Error and borrows the system text
 * only when it has no description. In the other direction, SetThreadError attaches an Error to the
 * calling thread.
 */
#include "com/error.h"
#include <oleauto.h>
#include "com/bstr.h"
#include "com/ptr.h"

namespace k10::com {

namespace {
std::wstring SystemMessage(HRESULT hr) {
    wchar_t* buf = nullptr;
    // IGNORE_INSERTS leaves placeholders such as %1 in the text, since no insert arguments are
    // passed. On failure n is 0 and buf stays null, which ends in the fallback text.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring s(buf ? buf : L"", n);
    if (buf) LocalFree(buf);
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
    if (s.empty()) s = L"Automation error";
    return s;
}
}  // namespace

Error ErrorFromHresult(HRESULT hr) {
    if (hr == E_OUTOFMEMORY) {
        try {
            // Raised and caught at once to obtain the standard number and description of runtime
            // error 7.
            ThrowRuntimeError(7);
        } catch (const Error& e) {
            return e;
        }
    }
    return Error(hr, L"", SystemMessage(hr));
}

Error ErrorFromExcepInfo(EXCEPINFO& ei) {
    if (ei.pfnDeferredFillIn) {
        // A callee may postpone filling the strings, so this must run before they are read.
        ei.pfnDeferredFillIn(&ei);
        ei.pfnDeferredFillIn = nullptr;
    }
    Bstr src = Bstr::adopt(ei.bstrSource), desc = Bstr::adopt(ei.bstrDescription), file = Bstr::adopt(ei.bstrHelpFile);
    ei.bstrSource = ei.bstrDescription = ei.bstrHelpFile = nullptr;
    // scode wins over wCode: with scode 0 and wCode 9 the number is 0x800A0009.
    HRESULT n = ei.scode ? ei.scode : (ei.wCode ? static_cast<HRESULT>(0x800A0000u | ei.wCode) : E_FAIL);
    Error e(n, src.str(), desc.str(), file.str(), ei.dwHelpContext);
    if (e.description.empty()) e.description = SystemMessage(n);
    return e;
}

void SetThreadError(const Error& e, REFIID iid) {
    Ptr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return;
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(e.source.c_str()));
    create->SetDescription(const_cast<LPOLESTR>(e.description.c_str()));
    create->SetHelpFile(const_cast<LPOLESTR>(e.helpFile.c_str()));
    create->SetHelpContext(e.helpContext);
    if (auto info = create.query<IErrorInfo>()) SetErrorInfo(0, info.get());
}

void ClearThreadError() { SetErrorInfo(0, nullptr); }

}  // namespace k10::com
