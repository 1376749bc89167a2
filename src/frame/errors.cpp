/*
 * Turns error numbers into thrown Error objects with a source and a text. The RaiseError overloads
 * differ only in the source suffix and meet in Raise, which looks the text up with
 * GetErrDescription. RaiseRuntime goes its own way, with another number form, another range of
 * string ids and no suffix.
 */
#include "frame/errors.h"
#include "com/coerce.h"
#include "com/resstrings.h"
#include "com/values.h"

namespace k10::frame {

namespace {
constexpr const wchar_t* kLibName = L"Korvel10";
// String ids of the runtime errors' descriptions in the message table.
constexpr UINT kRuntimeBase = 3000;
}  // namespace

std::wstring GetErrDescription(int32_t number) {
    // Offset 0 gives id 1001 and offset 19 gives 1020. The 64-bit arithmetic keeps large positive
    // numbers from overflowing.
    int64_t id = static_cast<int64_t>(number) - static_cast<int64_t>(static_cast<int32_t>(0x80040400u)) + 1001;
    if (id > 0 && id < 0x10000) {  // a string resource id; anything else has no text
        std::wstring text = com::LoadResString(static_cast<UINT>(id));
        if (!text.empty()) return text;
    }
    com::ClearThreadError();
    return L"Description for err #" + std::to_wstring(number) + L" not found";
}

[[noreturn]] static void Raise(HRESULT number, std::wstring_view suffix) {
    com::ClearThreadError();
    std::wstring source(kLibName);
    source += suffix;
    throw Error(number, std::move(source), GetErrDescription(number));
}

void RaiseError(HRESULT number) { Raise(number, {}); }

void RaiseError(HRESULT number, const VARIANT& source) {
    std::wstring suffix;
    if (!com::IsMissing(source)) {
        Variant text;
        try {
            // A source that cannot be converted is dropped, so that the caller's error is raised
            // and not the conversion's.
            if (SUCCEEDED(com::TryCoerce(source, VT_BSTR, text))) suffix = L"." + std::wstring(com::BstrView(text.raw()));
        } catch (...) {}
    }
    Raise(number, suffix);
}

void RaiseError(HRESULT number, std::wstring_view className) {
    std::wstring suffix(L".");
    suffix += className;
    Raise(number, suffix);
}

void RaiseError(HRESULT number, const com::ClassInfo& cls) { RaiseError(number, std::wstring_view(cls.name)); }

// Error 9 has string id 3009.
std::wstring RuntimeDescription(int n) { return com::LoadResString(kRuntimeBase + static_cast<UINT>(n)); }

void RaiseRuntime(int n) {
    std::wstring desc = RuntimeDescription(n);
    if (desc.empty()) desc = L"Application-defined or object-defined error";
    throw Error(RuntimeErrorNumber(n), kLibName, std::move(desc));
}

}  // namespace k10::frame
