// Late-bound calls through a real IDispatch::Invoke, as clients make them.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"
#include "support/text.h"

namespace testing {
class AssertionResult;
}

namespace k10::test {

using com::Ptr;
using com::Variant;

// What an Invoke answered: its HRESULT, the value, and the exception it raised.
struct Outcome {
    HRESULT hr = S_OK;
    Variant value;
    HRESULT number = S_OK;  // EXCEPINFO scode for DISP_E_EXCEPTION
    std::wstring source, description;
    UINT argErr = 0;
    bool ok() const { return hr == S_OK; }
};

DISPID IdOf(IDispatch* obj, const wchar_t* name);
// args in declaration order; the caller's VARIANTs are passed as they are (VT_BYREF included).
Outcome Try(IDispatch* obj, const wchar_t* name, WORD flags, std::vector<VARIANT> args);
Outcome TryId(IDispatch* obj, DISPID id, WORD flags, std::vector<VARIANT> args);
// The caller's own DISPPARAMS; argErr is what the Outcome holds unless Invoke sets it.
Outcome TryParams(IDispatch* obj, DISPID id, WORD flags, DISPPARAMS& dp, UINT argErr = 0);
// METHOD|PROPERTYGET as script hosts send it; asserts success.
Variant Call(IDispatch* obj, const wchar_t* name, std::initializer_list<Variant> args = {});
void Put(IDispatch* obj, const wchar_t* name, const Variant& value, std::initializer_list<Variant> index = {});
// A put of a property with its index parameters in declaration order, the value last: a
// PROPERTYPUTREF for an object and a PROPERTYPUT otherwise, as Put (TryPut), or always a
// PROPERTYPUTREF (TryPutRef).
Outcome TryPut(IDispatch* obj, const wchar_t* name, const Variant& value, std::vector<Variant> index = {});
Outcome TryPutRef(IDispatch* obj, const wchar_t* name, const Variant& value, std::vector<Variant> index = {});
Outcome TryCall(IDispatch* obj, const wchar_t* name, std::initializer_list<Variant> args = {});
Ptr<IDispatch> Obj(const Variant& v);
// Creates a creatable class by its class object from the linked library code.
Ptr<IDispatch> Create(const wchar_t* className);
// The library's live-object count and unload answer.
long LiveObjects();
bool CanUnload();

// The call raised an exception with this number and source.
::testing::AssertionResult Fails(const Outcome& o, HRESULT number, const std::wstring& source);

std::wstring Str(const Variant& v);
int32_t I4(const Variant& v);
double R8(const Variant& v);

}  // namespace k10::test
