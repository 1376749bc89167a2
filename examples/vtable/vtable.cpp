// Through the vtable in C++: an Expression, a variable set and a variable of the registered
// library, asked for by the dual interfaces of the generated header korvel10.h and called by
// their methods (put_EString, get_Value, ...), no IDispatch::Invoke. A term is evaluated at a few
// x, then a refused term shows how an error arrives: the HRESULT is its number, the thread's
// error info holds its source and description. Exit status 0 on success.
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the header's GUIDs in this file
// clang-format on
#include <cstdio>
#include <stdexcept>
#include "korvel10.h"
#include "com_client.h"

namespace {

using namespace k10example;

template <class I>
Ref<I> CreateDual(REFCLSID clsid) {
    Ref<I> p;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), p.putVoid())))
        throw std::runtime_error("the library's class cannot be created: is it registered (regsvr32)?");
    return p;
}

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s failed: 0x%08lx", what, static_cast<unsigned long>(hr));
        throw std::runtime_error(buf);
    }
}

// A BSTR for the length of one call.
struct Text {
    explicit Text(const wchar_t* s) : b(SysAllocString(s)) {}
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { SysFreeString(b); }
    BSTR b;
};

}  // namespace

int main() {
    return RunExample("vtable", [] {
        Ref<Korvel10::IGlobal> global = CreateDual<Korvel10::IGlobal>(CLSID_Korvel10_Global);
        Ref<Korvel10::IVarSets> sets;
        Check(global->get_VarSets(sets.put()), "VarSets");
        VARIANT name;
        VariantInit(&name);  // left out: an unnamed set
        name.vt = VT_ERROR;
        name.scode = DISP_E_PARAMNOTFOUND;
        Ref<Korvel10::IVarSet> set;
        Check(sets->Add(&name, set.put()), "VarSets.Add");
        Ref<Korvel10::IVariable> x;
        Text xName(L"x");
        Check(set->Add(xName.b, x.put()), "VarSet.Add");

        Ref<Korvel10::IExpression> f = CreateDual<Korvel10::IExpression>(CLSID_Korvel10_Expression);
        Text term(L"2x^2+SIN(x)");
        Check(f->put_EString(term.b), "EString");
        Check(f->putref_VarSet(set.get()), "VarSet");
        for (double at : {0.0, 0.5, 1.0, 1.5}) {
            double y = 0;
            Check(x->put_Value(at), "Variable.Value");
            Check(f->get_Value(&y), "Expression.Value");
            std::printf("  f(%g) = %.6f\n", at, y);
        }

        Text refused(L"x +");
        const HRESULT hr = f->put_EString(refused.b);
        Ref<IErrorInfo> info;
        BSTR source = nullptr, description = nullptr;
        if (GetErrorInfo(0, info.put()) == S_OK && info.get()) {
            info->GetSource(&source);
            info->GetDescription(&description);
        }
        std::printf("  EString = \"x +\": 0x%08lx (%ls: %ls)\n", static_cast<unsigned long>(hr), source ? source : L"",
            description ? description : L"");
        SysFreeString(source);
        SysFreeString(description);
        if (SUCCEEDED(hr)) throw std::runtime_error("the refused term was taken");
        Check(set->Delete(), "VarSet.Delete");
    });
}
