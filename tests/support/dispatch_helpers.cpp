#include <gtest/gtest.h>
#include "com/entry.h"
#include "com/server.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/dispatch.h"
#include "com/classinfo.h"

namespace k10::test {

using namespace k10::frame;

DISPID IdOf(IDispatch* obj, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    // The HRESULT is dropped: the id stays DISPID_UNKNOWN unless the object writes another, and
    // Try tests for that.
    obj->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

Outcome TryParams(IDispatch* obj, DISPID id, WORD flags, DISPPARAMS& dp, UINT argErr) {
    Outcome o;
    o.argErr = argErr;
    EXCEPINFO ei{};
    o.hr = obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, o.value.ptr(), &ei, &o.argErr);
    // With this result the strings belong to the caller, so they are copied and freed here.
    if (o.hr == DISP_E_EXCEPTION) {
        o.number = ei.scode;
        o.source = ei.bstrSource ? ei.bstrSource : L"";
        o.description = ei.bstrDescription ? ei.bstrDescription : L"";
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
    }
    return o;
}

Outcome TryId(IDispatch* obj, DISPID id, WORD flags, std::vector<VARIANT> args) {
    // DISPPARAMS holds the arguments last to first: a, b, c travels as c, b, a. The value of a
    // property put comes last in args and so lands at index 0, where the one named argument,
    // DISPID_PROPERTYPUT, belongs.
    std::vector<VARIANT> rev(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS dp{rev.data(), isPut ? &put : nullptr, static_cast<UINT>(rev.size()), isPut ? 1u : 0u};
    return TryParams(obj, id, flags, dp);
}

Outcome Try(IDispatch* obj, const wchar_t* name, WORD flags, std::vector<VARIANT> args) {
    DISPID id = IdOf(obj, name);
    if (id == DISPID_UNKNOWN) {
        Outcome o;
        o.hr = DISP_E_UNKNOWNNAME;
        return o;
    }
    return TryId(obj, id, flags, std::move(args));
}

Outcome TryCall(IDispatch* obj, const wchar_t* name, std::initializer_list<Variant> args) {
    std::vector<VARIANT> raw;
    // These are plain copies of the structures; strings and objects in them still belong to args,
    // which outlives the call.
    for (auto& a : args) raw.push_back(a.raw());
    return Try(obj, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw);
}

Variant Call(IDispatch* obj, const wchar_t* name, std::initializer_list<Variant> args) {
    Outcome o = TryCall(obj, name, args);
    // A failure is recorded without ending the test, so the caller still gets whatever value
    // holds.
    EXPECT_EQ(o.hr, S_OK) << "calling " << std::string(name, name + wcslen(name)) << ": "
                          << std::string(o.description.begin(), o.description.end());
    return std::move(o.value);
}

namespace {

Outcome TryPutAs(WORD flags, IDispatch* obj, const wchar_t* name, const Variant& value, const std::vector<Variant>& index) {
    std::vector<VARIANT> raw;
    for (auto& a : index) raw.push_back(a.raw());
    raw.push_back(value.raw());
    return Try(obj, name, flags, raw);
}

WORD PutFor(const Variant& value) { return value.vt() == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT; }

}  // namespace

void Put(IDispatch* obj, const wchar_t* name, const Variant& value, std::initializer_list<Variant> index) {
    Outcome o = TryPutAs(PutFor(value), obj, name, value, index);
    EXPECT_EQ(o.hr, S_OK) << Narrow(o.description);
}

Outcome TryPut(IDispatch* obj, const wchar_t* name, const Variant& value, std::vector<Variant> index) {
    return TryPutAs(PutFor(value), obj, name, value, index);
}

Outcome TryPutRef(IDispatch* obj, const wchar_t* name, const Variant& value, std::vector<Variant> index) {
    return TryPutAs(DISPATCH_PROPERTYPUTREF, obj, name, value, index);
}

::testing::AssertionResult Fails(const Outcome& o, HRESULT number, const std::wstring& source) {
    if (o.hr != DISP_E_EXCEPTION) return ::testing::AssertionFailure() << "hr " << std::hex << o.hr;
    if (o.number != number || o.source != source)
        return ::testing::AssertionFailure()
               << "got " << std::hex << o.number << " " << Narrow(o.source) << ": " << Narrow(o.description);
    return ::testing::AssertionSuccess();
}

// Other types, VT_UNKNOWN included, give an empty pointer.
Ptr<IDispatch> Obj(const Variant& v) {
    if (v.vt() == VT_DISPATCH) return Ptr<IDispatch>(v.raw().pdispVal);
    return {};
}

Ptr<IDispatch> Create(const wchar_t* className) {
    for (const com::ClassInfo* ci : com::TheLibrary().classes) {
        // The comparison is case-sensitive, unlike name lookup in most script languages.
        if (wcscmp(ci->name, className) != 0) continue;
        Ptr<IClassFactory> f;
        EXPECT_EQ(com::GetClassObject(ci->clsid, IID_IClassFactory, f.putVoid()), S_OK);
        Ptr<IDispatch> d;
        if (f) {
            EXPECT_EQ(f->CreateInstance(nullptr, IID_IDispatch, d.putVoid()), S_OK);
        }
        return d;
    }
    ADD_FAILURE() << "no class";
    return {};
}

long LiveObjects() { return com::LiveObjects(); }
bool CanUnload() { return com::CanUnloadNow() == S_OK; }

std::wstring Str(const Variant& v) {
    Variant s;
    // The user's locale shapes the text, the decimal separator for instance. The length comes from
    // the BSTR, so embedded null characters survive.
    if (FAILED(VariantChangeTypeEx(s.put(), const_cast<VARIANT*>(v.ptr()), LOCALE_USER_DEFAULT, 0, VT_BSTR))) return L"<?>";
    return std::wstring(s.raw().bstrVal, SysStringLen(s.raw().bstrVal));
}
int32_t I4(const Variant& v) {
    Variant s;
    // INT32_MIN marks a value that can't be converted; R8 uses -1e300 in the same way.
    if (FAILED(VariantChangeType(s.put(), const_cast<VARIANT*>(v.ptr()), 0, VT_I4))) return INT32_MIN;
    return s.raw().lVal;
}
double R8(const Variant& v) {
    Variant s;
    if (FAILED(VariantChangeType(s.put(), const_cast<VARIANT*>(v.ptr()), 0, VT_R8))) return -1e300;
    return s.raw().dblVal;
}

namespace {
// Every suite ends with no live object and an unloadable server.
class NoLiveObjects : public testing::Environment {
public:
    void TearDown() override {
        UnloadLibrary();
        EXPECT_EQ(com::LiveObjects(), 0) << "objects still alive at the end of the suite";
        EXPECT_EQ(com::CanUnloadNow(), S_OK);
    }
};
// Initializing this constant registers the environment before main runs the tests; the framework
// then owns and deletes it.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new NoLiveObjects);
}  // namespace

}  // namespace k10::test
