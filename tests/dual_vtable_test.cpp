// Every member of every class called once through its dual vtable, as an early-bound client calls
// it (the slot and signature read from the type library), and once through Invoke with the same
// arguments: results, errors and what in/out arguments receive must be the same. Each way runs
// on a thread of its own, so that both start from a fresh library and make the same calls.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "com/bstr.h"
#include "com/classinfo.h"
#include "com/object.h"
#include "com/safearray.h"
#include "com/registration.h"
#include "frame/library_object.h"
#include "frame/state.h"
#include "support/dispatch.h"
#include "support/tempdir.h"
#include "support/typelib_reader.h"

using namespace k10;
using namespace k10::test;

namespace {

// The members that wait for a user in a modal window.
const wchar_t* const kModal[] = {L"ShowAbout", L"ShowOpen", L"ShowSave", L"OpenFileByCdl", L"SaveAsByCdl"};

// The members that end an object's life; called after the others of their class.
const wchar_t* const kFinal[] = {L"Delete", L"Clear", L"Remove"};
// A member whose value differs from call to call by design (a sequence number, a clock time, the
// screen's pointer that other programs move too): its outcome is compared, not its value.
const wchar_t* const kVaries[] = {L"NewTag", L"Time", L"PosX", L"PosY", L"GetPos"};

template <size_t N>
bool IsOneOf(const std::wstring& name, const wchar_t* const (&names)[N]) {
    for (const wchar_t* m : names)
        if (name == m) return true;
    return false;
}

const com::ClassInfo* ClassNamed(std::wstring_view name) {
    for (const com::ClassInfo* ci : com::TheLibrary().classes)
        if (name == ci->name || name == com::InterfaceName(*ci)) return ci;
    return nullptr;
}

// A declared type as the call sees it: the automation type, and the class an object is declared as.
struct Declared {
    VARTYPE vt = VT_EMPTY;
    std::wstring cls;  // our class behind VT_DISPATCH, empty for any object or a foreign one
    bool isEnum = false;
    LONG firstConstant = 0;  // of an enumeration
};

std::wstring RefName(ITypeInfo* owner, HREFTYPE h, TYPEKIND& kind, LONG& first) {
    Ptr<ITypeInfo> ref;
    if (FAILED(owner->GetRefTypeInfo(h, ref.put()))) return {};
    TYPEATTR* a = nullptr;
    ref->GetTypeAttr(&a);
    kind = a->typekind;
    ref->ReleaseTypeAttr(a);
    if (kind == TKIND_ENUM) {
        VARDESC* vd = nullptr;
        if (SUCCEEDED(ref->GetVarDesc(0, &vd))) {
            first = vd->lpvarValue->lVal;
            ref->ReleaseVarDesc(vd);
        }
    }
    com::Bstr name;
    ref->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
    return name.str();
}

Declared DeclaredOf(ITypeInfo* ti, const TYPEDESC& t) {
    Declared d;
    if (t.vt == VT_SAFEARRAY) {
        d.vt = static_cast<VARTYPE>(VT_ARRAY | DeclaredOf(ti, *t.lptdesc).vt);
    } else if (t.vt == VT_PTR && t.lptdesc->vt == VT_USERDEFINED) {  // an object of a declared class
        TYPEKIND kind{};
        std::wstring name = RefName(ti, t.lptdesc->hreftype, kind, d.firstConstant);
        d.vt = VT_DISPATCH;
        if (const com::ClassInfo* ci = ClassNamed(name)) d.cls = ci->name;
    } else if (t.vt == VT_USERDEFINED) {  // an enumeration
        TYPEKIND kind{};
        RefName(ti, t.hreftype, kind, d.firstConstant);
        d.vt = VT_I4;
        d.isEnum = true;
    } else {
        d.vt = t.vt;
    }
    return d;
}

// What a value shows of itself, the same for both ways of calling.
std::wstring Describe(const VARIANT& given) {
    const VARIANT& v = (given.vt == (VT_BYREF | VT_VARIANT)) ? *given.pvarVal : given;
    if (v.vt & VT_ARRAY) {
        SAFEARRAY* sa = (v.vt & VT_BYREF) ? *v.pparray : v.parray;
        if (!sa) return L"array()";
        std::wstring out = L"array(" + std::to_wstring(v.vt & VT_TYPEMASK) + L")";
        if (SafeArrayGetDim(sa) != 1) return out + L" dims " + std::to_wstring(SafeArrayGetDim(sa));
        LONG lb = 0, ub = -1;
        SafeArrayGetLBound(sa, 1, &lb);
        SafeArrayGetUBound(sa, 1, &ub);
        out += L"[" + std::to_wstring(lb) + L"]{";
        for (LONG i = lb; i <= ub; ++i) {
            Variant e;
            VARTYPE et = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
            if (et == VT_VARIANT) SafeArrayGetElement(sa, &i, e.ptr());
            else {
                e.raw().vt = et;
                SafeArrayGetElement(sa, &i, &e.raw().iVal);
            }
            out += (i > lb ? L"," : L"") + Describe(e.raw());
        }
        return out + L"}";
    }
    Variant plain;
    if (v.vt & VT_BYREF) VariantCopyInd(plain.ptr(), const_cast<VARIANT*>(&v));
    else plain = Variant(v);
    const VARIANT& p = plain.raw();
    switch (p.vt) {
    case VT_EMPTY: return L"Empty";
    case VT_NULL: return L"Null";
    case VT_ERROR: return L"error " + std::to_wstring(static_cast<unsigned long>(p.scode));
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        if (!p.punkVal) return L"Nothing";
        com::Object* o = com::OurObject(p.punkVal);
        return L"object " + std::wstring(o ? o->classInfo().name : L"(foreign)");
    }
    case VT_BSTR: return L"\"" + std::wstring(p.bstrVal, SysStringLen(p.bstrVal)) + L"\"";
    default: {
        Variant text;
        VariantChangeTypeEx(text.ptr(), &plain.raw(), LOCALE_INVARIANT, 0, VT_BSTR);
        return std::to_wstring(p.vt) + L":" + (text.vt() == VT_BSTR ? std::wstring(text.raw().bstrVal) : L"?");
    }
    }
}

// One thread's objects: the instance of each class a member is called on, made as clients make them.
class World {
public:
    World() : global_(Create(L"Global")) {}

    Ptr<IDispatch> make(const std::wstring& cls) {
        IDispatch* g = global_.get();
        const std::wstring n = std::to_wstring(++made_);
        if (cls == L"Global") return global_;
        if (cls == L"Library") return Obj(Call(g, L"Qel"));
        if (cls == L"VarSets" || cls == L"Charts" || cls == L"DebugPrintOuts" || cls == L"Keyboard")
            return Obj(Call(g, cls.c_str()));
        if (cls == L"VarSet") return Obj(Call(make(L"VarSets").get(), L"Add", {Variant(L"S" + n)}));
        if (cls == L"Variable") return Obj(Call(make(L"VarSet").get(), L"Add", {Variant(L"v")}));
        if (cls == L"Chart") return Obj(Call(make(L"Charts").get(), L"Add", {Variant(L"C" + n)}));
        if (cls == L"FncInfos") return Obj(Call(make(L"Chart").get(), L"FncInfos"));
        if (cls == L"FncInfo") return Obj(Call(make(L"FncInfos").get(), L"Add", {Variant(L"F" + n)}));
        if (cls == L"Message") {
            Ptr<IDispatch> queue = Create(L"Messages");
            Call(queue.get(), L"Add", {Variant(L"m"), Variant(L"s"), Variant(L"d")});
            return Obj(Call(queue.get(), L"First"));
        }
        if (cls == L"DebugPrintOut") {
            Ptr<IDispatch> target = Create(L"Collection");
            return Obj(
                Call(make(L"DebugPrintOuts").get(), L"Add", {Variant(target.get()), Variant(L"Add"), Variant(int32_t{2})}));
        }
        return Create(cls.c_str());
    }

private:
    Ptr<IDispatch> global_;
    int made_ = 0;
};

// The argument of one parameter: its value (or the caller's variable, for in/out ones).
struct Arg {
    Declared type;
    bool byRef = false, paramArray = false, missing = false;
    Variant value;
};

Variant Sample(World& w, const Declared& d) {
    if (d.vt & VT_ARRAY) {
        const VARTYPE et = static_cast<VARTYPE>(d.vt & ~VT_ARRAY);
        com::SafeArray sa(SafeArrayCreateVector(et, 0, 2));
        for (LONG i = 0; i < 2; ++i) {
            Variant e = et == VT_VARIANT ? Variant(i == 0 ? Variant(int32_t{3}) : Variant(L"x")) : Sample(w, {et, {}, false, 0});
            if (et == VT_VARIANT) SafeArrayPutElement(sa.get(), &i, e.ptr());
            else if (et == VT_BSTR) SafeArrayPutElement(sa.get(), &i, e.raw().bstrVal);
            else SafeArrayPutElement(sa.get(), &i, &e.raw().iVal);
        }
        return com::ToVariant(std::move(sa), et);
    }
    switch (d.vt) {
    case VT_I2: return Variant(int16_t{2});
    case VT_I4: return Variant(static_cast<int32_t>(d.isEnum ? d.firstConstant : 2));
    case VT_UI1: return Variant(uint8_t{2});
    case VT_R4: return Variant(2.5f);
    case VT_R8: return Variant(2.5);
    case VT_DATE: return Variant::date(2.5);
    case VT_BOOL: return Variant(true);
    case VT_BSTR: return Variant(L"x");
    case VT_CY: {
        Variant v;
        v.raw().vt = VT_CY;
        v.raw().cyVal.int64 = 20000;
        return v;
    }
    case VT_DISPATCH: return d.cls.empty() ? Variant(Create(L"Collection").get()) : Variant(w.make(d.cls).get());
    case VT_UNKNOWN: return Variant(static_cast<IUnknown*>(Create(L"Collection").get()));
    default: return Variant(int32_t{2});
    }
}

std::vector<Arg> Arguments(World& w, ITypeInfo* ti, const FUNCDESC& fd, bool retval) {
    std::vector<Arg> out;
    for (SHORT k = 0; k < fd.cParams - (retval ? 1 : 0); ++k) {
        const ELEMDESC& e = fd.lprgelemdescParam[k];
        Arg a;
        a.paramArray = fd.cParamsOpt == -1 && k == fd.cParams - 1 - (retval ? 1 : 0);
        a.byRef = (e.paramdesc.wParamFlags & PARAMFLAG_FOUT) != 0;
        a.type = DeclaredOf(ti, a.byRef ? *e.tdesc.lptdesc : e.tdesc);
        a.missing = a.type.vt == VT_VARIANT && !a.byRef && (e.paramdesc.wParamFlags & PARAMFLAG_FOPT) &&
                    !(e.paramdesc.wParamFlags & PARAMFLAG_FHASDEFAULT);
        a.value = a.missing ? Variant::missing() : Sample(w, a.type);
        out.push_back(std::move(a));
    }
    return out;
}

std::wstring Hex(HRESULT hr) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%08lx", static_cast<unsigned long>(hr));
    return buf;
}

// The error info the call left (read and cleared).
std::wstring ErrorText() {
    Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return L"";
    com::Bstr source, description;
    info->GetSource(source.put());
    info->GetDescription(description.put());
    return source.str() + L": " + description.str();
}

std::wstring Outcome(HRESULT hr, const std::wstring& error, const Variant& result, const std::vector<Arg>& args) {
    std::wstring out;
    if (FAILED(hr)) out = error.empty() ? L"fail " + Hex(hr) : L"error " + Hex(hr) + L" " + error;
    else out = L"ok " + Describe(result.raw());
    for (size_t k = 0; k < args.size(); ++k)
        if (args[k].byRef) out += L" | arg " + std::to_wstring(k) + L" = " + Describe(args[k].value.raw());
    return out;
}

// The address an in/out argument's variable holds its value at.
void* ValueAddress(VARIANT& v) { return v.vt == VT_VARIANT ? static_cast<void*>(&v) : static_cast<void*>(&v.iVal); }

// A by-reference VARIANT to an in/out argument's variable (or a parameter array's array).
VARIANT RefTo(Arg& a) {
    VARIANT r;
    VARIANT& v = a.value.raw();
    if (a.type.vt == VT_VARIANT && !a.paramArray) {
        r.vt = VT_BYREF | VT_VARIANT;
        r.pvarVal = &v;
    } else {
        r.vt = static_cast<VARTYPE>(VT_BYREF | v.vt);
        r.byref = (v.vt & VT_ARRAY) ? static_cast<void*>(&v.parray) : ValueAddress(v);
    }
    return r;
}

std::wstring ThroughVtable(IDispatch* obj, const com::ClassInfo& ci, const FUNCDESC& fd, std::vector<Arg>& args,
    const Declared& result, bool retval) {
    Ptr<IUnknown> dual;
    if (FAILED(obj->QueryInterface(ci.iid, dual.putVoid()))) return L"no dual interface";
    std::vector<VARIANT> pass(args.size() + 1);
    for (size_t k = 0; k < args.size(); ++k) {
        Arg& a = args[k];
        VARIANT& p = pass[k];
        if (a.byRef || a.paramArray) {
            p = RefTo(a);
        } else if (a.type.vt == VT_VARIANT) {
            p = a.value.raw();  // the whole VARIANT on the stack
            p.vt = VT_VARIANT;
        } else {
            p = a.value.raw();
            if (a.type.vt == VT_DISPATCH && !a.type.cls.empty() && p.pdispVal) {  // the declared interface
                const com::ClassInfo* argClass = ClassNamed(a.type.cls);
                Ptr<IDispatch> declared;
                p.pdispVal->QueryInterface(argClass->iid, declared.putVoid());
                p.pdispVal = declared.get();  // a.value keeps the object
            }
        }
    }
    std::vector<VARTYPE> types;
    std::vector<VARIANTARG*> ptrs;
    std::vector<VARIANT> byValue(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k].type.vt == VT_VARIANT && !args[k].byRef && !args[k].paramArray) {
            byValue[k] = args[k].value.raw();
            types.push_back(VT_VARIANT);
            ptrs.push_back(&byValue[k]);
        } else {
            types.push_back(pass[k].vt);
            ptrs.push_back(&pass[k]);
        }
    }
    VARIANT store;
    VariantInit(&store);
    if (retval) {
        VARIANT& r = pass.back();
        r.vt = VT_BYREF | VT_UI1;
        r.byref = result.vt == VT_VARIANT ? static_cast<void*>(&store) : ValueAddress(store);
        types.push_back(r.vt);
        ptrs.push_back(&r);
    }
    VARIANT ret;
    VariantInit(&ret);
    HRESULT call =
        DispCallFunc(dual.get(), fd.oVft, CC_STDCALL, VT_ERROR, static_cast<UINT>(types.size()), types.data(), ptrs.data(), &ret);
    if (FAILED(call)) return L"DispCallFunc failed " + Hex(call);
    const HRESULT hr = ret.lVal;
    const std::wstring error = FAILED(hr) ? ErrorText() : L"";
    Variant out;
    if (SUCCEEDED(hr) && retval) {
        if (result.vt != VT_VARIANT) store.vt = result.vt;
        out = Variant(store);
        VariantClear(&store);
    }
    return Outcome(hr, error, out, args);
}

std::wstring ThroughInvoke(IDispatch* obj, const FUNCDESC& fd, std::vector<Arg>& args) {
    std::vector<VARIANT> positional;
    for (Arg& a : args) {
        if (a.paramArray) {
            com::ArrayData data(a.value.raw().parray);
            for (LONG i = 0; i < 2; ++i) positional.push_back(data.as<VARIANT>()[i]);
        } else if (a.byRef) {
            positional.push_back(RefTo(a));
        } else {
            positional.push_back(a.value.raw());
        }
    }
    // INVOKE_FUNC, _PROPERTYGET, _PROPERTYPUT and _PROPERTYPUTREF are the DISPATCH_ flags' values.
    const WORD flags = static_cast<WORD>(fd.invkind);
    k10::test::Outcome o = TryId(obj, fd.memid, flags, positional);
    ErrorText();  // clears what the call left
    std::wstring error;
    HRESULT hr = o.hr;
    if (hr == DISP_E_EXCEPTION) {
        hr = o.number;
        error = o.source + L": " + o.description;
    }
    return Outcome(hr, error, o.value, args);
}

// Every member of every class, called one way; one line each.
std::vector<std::wstring> CallEverything(bool vtable) {
    std::vector<std::wstring> lines;
    Ptr<ITypeLib> tl = OwnTypeLib();
    World world;
    std::vector<const com::ClassInfo*> order;
    for (const com::ClassInfo* ci : com::TheLibrary().classes) order.push_back(ci);
    // The application object and the library last: what they change is shared by the others.
    std::stable_partition(order.begin(), order.end(),
        [](const com::ClassInfo* ci) { return !(ci->flags & com::cAppObject) && ci->name != std::wstring(L"Library"); });
    for (const com::ClassInfo* ci : order) {
        Ptr<ITypeInfo> ti = VtableOf(tl.get(), ci->iid);
        if (!ti) {
            lines.push_back(std::wstring(ci->name) + L": no vtable");
            continue;
        }
        TYPEATTR* a = nullptr;
        ti->GetTypeAttr(&a);
        const UINT funcs = a->cFuncs;
        ti->ReleaseTypeAttr(a);
        lines.push_back(std::wstring(ci->name) + L": " + std::to_wstring(funcs) + L" slots for " +
                        std::to_wstring(ci->members.size()) + L" members");
        Ptr<IDispatch> obj = world.make(ci->name);
        std::vector<UINT> calls(funcs);
        for (UINT i = 0; i < funcs; ++i) calls[i] = i;
        std::stable_partition(calls.begin(), calls.end(), [&](UINT i) { return !IsOneOf(ci->members[i].name, kFinal); });
        for (UINT i : calls) {
            FUNCDESC* fd = nullptr;
            ti->GetFuncDesc(i, &fd);
            const std::wstring name = ci->members[i].name;
            const bool retval =
                fd->cParams > 0 && (fd->lprgelemdescParam[fd->cParams - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
            Declared result;
            if (retval) result = DeclaredOf(ti.get(), *fd->lprgelemdescParam[fd->cParams - 1].tdesc.lptdesc);
            std::wstring line =
                std::wstring(ci->name) + L"." + name + L" slot " + std::to_wstring(fd->oVft / sizeof(void*)) + L": ";
            if (IsOneOf(name, kModal)) {
                line += L"modal, not called";
            } else {
                std::vector<Arg> args = Arguments(world, ti.get(), *fd, retval);
                std::wstring outcome =
                    vtable ? ThroughVtable(obj.get(), *ci, *fd, args, result, retval) : ThroughInvoke(obj.get(), *fd, args);
                if (IsOneOf(name, kVaries)) outcome = outcome.substr(0, outcome.find(L' '));
                line += outcome;
            }
            lines.push_back(line);
            ti->ReleaseFuncDesc(fd);
        }
    }
    return lines;
}

// What the calls leave outside the library, put back before each way so that both start alike:
// the files they make in the working folder (each way gets an empty folder of its own), the
// profile "x" in the Windows folder (relative profile names live there) and the keyboard's
// repeat delay and preference. Restored at the end.
class Surroundings {
public:
    Surroundings() {
        wchar_t cwd[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, cwd);
        cwd_ = cwd;
        wchar_t windows[MAX_PATH];
        GetWindowsDirectoryW(windows, MAX_PATH);
        profile_ = std::wstring(windows) + L"\\x";
        SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay_, 0);
        SystemParametersInfoW(SPI_GETKEYBOARDPREF, 0, &preference_, 0);
    }
    ~Surroundings() {
        Reset();
        SetCurrentDirectoryW(cwd_.c_str());
        for (const std::wstring& dir : dirs_) RemoveTree(dir);
    }
    // Puts everything back and enters a new empty working folder.
    void Fresh() {
        Reset();
        dirs_.push_back(TempName(L"dual"));
        CreateDirectoryW(dirs_.back().c_str(), nullptr);
        SetCurrentDirectoryW(dirs_.back().c_str());
    }

private:
    void Reset() {
        DeleteFileW(profile_.c_str());
        SystemParametersInfoW(SPI_SETKEYBOARDDELAY, static_cast<UINT>(delay_), nullptr, 0);
        SystemParametersInfoW(SPI_SETKEYBOARDPREF, static_cast<UINT>(preference_), nullptr, 0);
    }
    std::wstring cwd_, profile_;
    std::vector<std::wstring> dirs_;
    int delay_ = 0;
    BOOL preference_ = FALSE;
};

std::vector<std::wstring> OnOwnThread(bool vtable) {
    std::vector<std::wstring> lines;
    std::thread t([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lines = CallEverything(vtable);
        frame::UnloadLibrary();
        CoUninitialize();
        frame::FreeThreadState();
    });
    t.join();
    return lines;
}

TEST(DualVtable, EveryMemberAnswersThroughItsSlotAsThroughInvoke) {
    Surroundings around;
    around.Fresh();
    const std::vector<std::wstring> vtable = OnOwnThread(true);
    around.Fresh();
    const std::vector<std::wstring> invoke = OnOwnThread(false);
    ASSERT_EQ(vtable.size(), invoke.size());
    size_t calls = 0;
    for (size_t i = 0; i < vtable.size(); ++i) {
        EXPECT_EQ(Narrow(vtable[i]), Narrow(invoke[i])) << "through the vtable, then through Invoke";
        calls += vtable[i].find(L" slot ") != std::wstring::npos;
        if (std::getenv("K10_DUAL_LIST")) std::printf("%s\n", Narrow(vtable[i]).c_str());
    }
    size_t members = 0;
    for (const com::ClassInfo* ci : com::TheLibrary().classes) members += ci->members.size();
    EXPECT_EQ(calls, members) << "every member has its slot";
}

}  // namespace
