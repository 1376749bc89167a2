// A first C++ client: the application object from its CLSID, Compute called by its DISPID.
#include <windows.h>
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
#include <cstdio>
#include "korvel10.h"

int main() {
    CoInitialize(nullptr);
    IDispatch* g = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Korvel10_Global, nullptr, CLSCTX_INPROC_SERVER, DIID_Korvel10_Global, (void**)&g);
    VARIANT term, result;
    term.vt = VT_BSTR;
    term.bstrVal = SysAllocString(L"2^3^2");
    VariantInit(&result);
    DISPPARAMS args{&term, nullptr, 1, 0};
    if (SUCCEEDED(hr)) hr = g->Invoke(K10_DISPID_Global_Compute, IID_NULL, 0, DISPATCH_METHOD, &args, &result, nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = VariantChangeType(&result, &result, 0, VT_R8);
    if (SUCCEEDED(hr)) std::printf("2^3^2 = %g\n", result.dblVal);
    VariantClear(&term);
    VariantClear(&result);
    if (g) g->Release();
    CoUninitialize();
    return FAILED(hr) ? 1 : 0;
}
