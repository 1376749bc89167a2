// The one exception type that members throw; the dispatch boundary turns it into EXCEPINFO.
#pragma once
#include <windows.h>
#include <exception>
#include <string>

namespace k10::com {

struct Error : std::exception {
    HRESULT number = E_FAIL;
    std::wstring source;
    std::wstring description;
    std::wstring helpFile;
    DWORD helpContext = 0;

    Error() = default;
    Error(HRESULT n, std::wstring src, std::wstring desc, std::wstring file = {}, DWORD ctx = 0)
        : number(n), source(std::move(src)), description(std::move(desc)), helpFile(std::move(file)), helpContext(ctx) {}
    const char* what() const noexcept override { return "automation error"; }
};

// An error taken from a failed call that answers a plain HRESULT: its number is hr and its
// description the system's text of hr; E_OUTOFMEMORY is runtime error 7. The thread's error object is not consulted: it may be
// left over from an earlier failure, whose text would then travel with this number.
Error ErrorFromHresult(HRESULT hr);
// The same for a DISP_E_EXCEPTION answer of IDispatch::Invoke; frees the EXCEPINFO strings.
Error ErrorFromExcepInfo(EXCEPINFO& ei);

// Throws ErrorFromHresult(hr) when hr is a failure.
inline void Check(HRESULT hr) {
    if (FAILED(hr)) throw ErrorFromHresult(hr);
}

// Sets the thread's error object from e (IErrorInfo through CreateErrorInfo).
void SetThreadError(const Error& e, REFIID iid);
// Clears the thread's error object.
void ClearThreadError();

}  // namespace k10::com

namespace k10::com {
// Raises runtime error n (5, 6, 9, 13, ...) as the product reports it: number 0x800A0000 + n with
// the standard description in the UI language, through the frame's RaiseRuntime handed over at
// start-up (com/links.h).
[[noreturn]] void ThrowRuntimeError(int n);
}  // namespace k10::com
