#include "com/typelib_build.h"
#include <oaidl.h>
#include <olectl.h>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "com/classinfo.h"
#include "com/coerce.h"
#include "com/ptr.h"
#include "com/registration.h"
#include "com/typelib_repair.h"
#include "com/variant.h"

namespace k10::com {

namespace {

// The library is built for the bitness of the running process: 8-byte pointers give SYS_WIN64.
constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

// Returns from the enclosing function on failure, so it fits only functions that return HRESULT;
// the do/while makes it a single statement after an if or for.
#define K10_TRY(x)                   \
    do {                             \
        HRESULT hr_ = (x);           \
        if (FAILED(hr_)) return hr_; \
    } while (0)

class Builder {
public:
    HRESULT run(const wchar_t* path) {
        const LibraryInfo& lib = TheLibrary();
        K10_TRY(CreateTypeLib2(kSysKind, path, lib_.put()));
        K10_TRY(lib_->SetName(const_cast<LPOLESTR>(lib.name)));
        K10_TRY(lib_->SetGuid(lib.libid));
        K10_TRY(lib_->SetVersion(lib.major, lib.minor));
        K10_TRY(lib_->SetLcid(LOCALE_NEUTRAL));
        if (lib.help) K10_TRY(lib_->SetDocString(const_cast<LPOLESTR>(lib.help)));

        K10_TRY(LoadTypeLib(L"stdole2.tlb", stdole_.put()));
        K10_TRY(stdole_->GetTypeInfoOfGuid(IID_IDispatch, dispatchBase_.put()));
        if (FAILED(stdole_->GetTypeInfoOfGuid(IID_IPictureDisp, picture_.put()))) picture_.reset();

        for (const EnumInfo* e : lib.enums) K10_TRY(addEnum(*e));
        for (const ClassInfo* c : lib.classes) {
            K10_TRY(declare(InterfaceName(*c), c->iid, c->help, TKIND_INTERFACE, iface_[c->name]));
            if (c->hasEvents())
                K10_TRY(declare(EventInterfaceName(*c), c->eventIid, c->eventsHelp, TKIND_DISPATCH, events_[c->name]));
        }
        for (const ClassInfo* c : lib.classes) {
            K10_TRY(addMembers(*c, iface_[c->name].get()));
            if (c->hasEvents()) K10_TRY(addEvents(*c, events_[c->name].get()));
            K10_TRY(addCoclass(*c));
        }
        for (auto& [name, ti] : iface_) K10_TRY(ti->LayOut());
        for (auto& [name, ti] : events_) K10_TRY(ti->LayOut());
        return lib_->SaveAllChanges();
    }

private:
    HRESULT addEnum(const EnumInfo& e) {
        Ptr<ICreateTypeInfo> ti;
        K10_TRY(lib_->CreateTypeInfo(const_cast<LPOLESTR>(e.name), TKIND_ENUM, ti.put()));
        K10_TRY(ti->SetGuid(e.guid));
        if (e.help) K10_TRY(ti->SetDocString(const_cast<LPOLESTR>(e.help)));
        UINT i = 0;
        for (const EnumConst& c : e.constants) {
            Variant value(c.value);
            VARDESC vd{};
            // Ids count up from 0x40000000 in table order, so the third constant gets 0x40000002.
            // Inserting a constant in the middle shifts the ids of those after it, though not
            // their values.
            vd.memid = static_cast<MEMBERID>(0x40000000 + i);
            vd.varkind = VAR_CONST;
            vd.lpvarValue = value.ptr();
            vd.elemdescVar.tdesc.vt = VT_I4;
            K10_TRY(ti->AddVarDesc(i, &vd));
            K10_TRY(ti->SetVarName(i, const_cast<LPOLESTR>(c.name)));
            if (c.help) K10_TRY(ti->SetVarDocString(i, const_cast<LPOLESTR>(c.help)));
            ++i;
        }
        K10_TRY(ti->LayOut());
        // Kept under the enum's name so that describe can refer to it; this is why the enums must
        // be added before any member.
        enums_[e.name] = ti.query<ITypeInfo>();
        return S_OK;
    }

    // A class's interface is dual (its vtable after IDispatch's: one slot per member, in table
    // order); an event interface stays a dispinterface, as script and VB-style clients sink it.
    HRESULT declare(const std::wstring& name, const GUID& iid, const wchar_t* help, TYPEKIND kind, Ptr<ICreateTypeInfo>& out) {
        K10_TRY(lib_->CreateTypeInfo(const_cast<LPOLESTR>(name.c_str()), kind, out.put()));
        K10_TRY(out->SetGuid(iid));
        UINT flags = TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FHIDDEN;
        if (kind == TKIND_INTERFACE) flags |= TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION;
        K10_TRY(out->SetTypeFlags(flags));
        if (help) K10_TRY(out->SetDocString(const_cast<LPOLESTR>(help)));
        HREFTYPE base;
        K10_TRY(out->AddRefTypeInfo(dispatchBase_.get(), &base));
        K10_TRY(out->AddImplType(0, base));
        return S_OK;
    }

    // A deque keeps its elements in place when it grows at the end, so pointers returned earlier
    // stay valid while nested descriptions are added. With a vector they would dangle.
    TYPEDESC* node(VARTYPE vt) {
        TYPEDESC& t = descs_.emplace_back();
        t.vt = vt;
        return &t;
    }

    // The HREFTYPE is a handle that means something only inside owner, so the reference is made
    // again for each type info that uses the target.
    HRESULT refTo(ICreateTypeInfo* owner, ITypeInfo* target, HREFTYPE& h) { return owner->AddRefTypeInfo(target, &h); }

    // The type description of t, built in descs_ so that it outlives the call that uses it.
    HRESULT describe(ICreateTypeInfo* owner, const Type& t, TYPEDESC& out) {
        out = {};
        if (t.vt & VT_ARRAY) {
            out.vt = VT_SAFEARRAY;
            // VT_ARRAY | VT_I4 becomes VT_SAFEARRAY pointing to VT_I4. This branch comes first and
            // ignores t.ref, so an array is described by its bare element type.
            out.lptdesc = node(static_cast<VARTYPE>(t.vt & ~VT_ARRAY));
            return S_OK;
        }
        // A Long with a ref is an enum, looked up by name; a name that was not added fails the
        // build instead of degrading to a plain Long.
        if (t.ref && t.vt == VT_I4) {
            auto it = enums_.find(t.ref);
            if (it == enums_.end()) return TYPE_E_ELEMENTNOTFOUND;
            out.vt = VT_USERDEFINED;
            return refTo(owner, it->second.get(), out.hreftype);
        }
        if (t.ref && t.vt == VT_DISPATCH) {
            ITypeInfo* target = nullptr;
            Ptr<ITypeInfo> holder;
            if (std::wstring(t.ref) == L"#Picture") {
                target = picture_.get();
            } else {
                auto it = iface_.find(t.ref);
                if (it == iface_.end()) return TYPE_E_ELEMENTNOTFOUND;
                // query returns an owned reference; holder keeps it alive until refTo has used the
                // raw pointer in target.
                holder = it->second.query<ITypeInfo>();
                target = holder.get();
            }
            if (!target) {
                out.vt = VT_DISPATCH;
                return S_OK;
            }
            // Objects are passed as pointers to their interface, hence VT_PTR to VT_USERDEFINED,
            // where an enum above is VT_USERDEFINED itself.
            TYPEDESC* inner = node(VT_USERDEFINED);
            K10_TRY(refTo(owner, target, inner->hreftype));
            out.vt = VT_PTR;
            out.lptdesc = inner;
            return S_OK;
        }
        // VT_EMPTY stands for no result here and has to be written as VT_VOID.
        out.vt = t.vt == VT_EMPTY ? VARTYPE(VT_VOID) : t.vt;
        return S_OK;
    }

    HRESULT describeParam(ICreateTypeInfo* owner, const Param& p, ELEMDESC& e, std::deque<PARAMDESCEX>& defaults) {
        e = {};
        USHORT flags = PARAMFLAG_FIN;
        // A parameter array has one fixed shape, VT_PTR to VT_SAFEARRAY to VT_VARIANT, so its
        // declared type and any default are not looked at.
        if (p.flags & pParamArray) {
            TYPEDESC* arr = node(VT_SAFEARRAY);
            arr->lptdesc = node(VT_VARIANT);
            e.tdesc.vt = VT_PTR;
            e.tdesc.lptdesc = arr;
            e.paramdesc.wParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
            return S_OK;
        }
        TYPEDESC base;
        K10_TRY(describe(owner, p.type, base));
        // By reference adds one more pointer level: a Long becomes VT_PTR to VT_I4, an object
        // VT_PTR to VT_PTR to VT_USERDEFINED. base is a local, so it is copied into descs_ before
        // its address is taken.
        if (p.flags & pInOut) {
            TYPEDESC* inner = &descs_.emplace_back(base);
            e.tdesc.vt = VT_PTR;
            e.tdesc.lptdesc = inner;
            flags |= PARAMFLAG_FOUT;
        } else {
            e.tdesc = base;
        }
        if (p.flags & pOptional) flags |= PARAMFLAG_FOPT;
        if (p.def.kind != Default::None) {
            // The ELEMDESC keeps a pointer to this entry until AddFuncDesc has run, so defaults
            // must be a container that does not move its elements when it grows. detachTo passes
            // the value to the entry, and addFunc clears it afterwards.
            PARAMDESCEX& ex = defaults.emplace_back();
            ex.cBytes = sizeof(PARAMDESCEX);
            VariantInit(&ex.varDefaultValue);
            Variant v = DefaultValue(p.def);
            v.detachTo(&ex.varDefaultValue);
            e.paramdesc.pparamdescex = &ex;
            flags |= PARAMFLAG_FHASDEFAULT | PARAMFLAG_FOPT;
        }
        e.paramdesc.wParamFlags = flags;
        return S_OK;
    }

    // A member of a dispinterface, or (vtable) a slot of a dual interface: it returns an HRESULT
    // and its result comes back through a last [out, retval] parameter.
    HRESULT addFunc(ICreateTypeInfo* ti, UINT index, DISPID id, INVOKEKIND kind, const Type& result,
        const std::vector<Param>& params, const wchar_t* name, const wchar_t* help, uint16_t mflags, bool vtable) {
        const bool retval = vtable && result.vt != VT_EMPTY;
        std::vector<ELEMDESC> elems(params.size() + (retval ? 1 : 0));
        std::deque<PARAMDESCEX> defaults;
        for (size_t k = 0; k < params.size(); ++k) K10_TRY(describeParam(ti, params[k], elems[k], defaults));
        FUNCDESC fd{};
        fd.memid = id;
        fd.funckind = vtable ? FUNC_PUREVIRTUAL : FUNC_DISPATCH;
        fd.invkind = kind;
        fd.callconv = CC_STDCALL;
        fd.cParams = static_cast<SHORT>(elems.size());
        fd.cParamsOpt = (!params.empty() && (params.back().flags & pParamArray)) ? -1 : 0;
        fd.lprgelemdescParam = elems.empty() ? nullptr : elems.data();
        if (retval) {
            ELEMDESC& r = elems.back();
            r.tdesc.vt = VT_PTR;
            r.tdesc.lptdesc = &descs_.emplace_back();
            K10_TRY(describe(ti, result, *r.tdesc.lptdesc));
            r.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
        }
        if (vtable) fd.elemdescFunc.tdesc.vt = VT_HRESULT;
        else K10_TRY(describe(ti, result, fd.elemdescFunc.tdesc));
        if (mflags & mHidden) fd.wFuncFlags |= FUNCFLAG_FHIDDEN;
        if (mflags & mRestricted) fd.wFuncFlags |= FUNCFLAG_FRESTRICTED;
        HRESULT hr = ti->AddFuncDesc(index, &fd);
        for (auto& d : defaults) VariantClear(&d.varDefaultValue);
        K10_TRY(hr);
        std::vector<LPOLESTR> names{const_cast<LPOLESTR>(name)};
        size_t named = (kind == INVOKE_PROPERTYPUT || kind == INVOKE_PROPERTYPUTREF) ? params.size() - 1 : params.size();
        for (size_t k = 0; k < named; ++k) names.push_back(const_cast<LPOLESTR>(params[k].name));
        if (retval) names.push_back(const_cast<LPOLESTR>(L"RetVal"));
        K10_TRY(ti->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size())));
        if (help) K10_TRY(ti->SetFuncDocString(index, const_cast<LPOLESTR>(help)));
        return S_OK;
    }

    HRESULT addMembers(const ClassInfo& c, ICreateTypeInfo* ti) {
        UINT i = 0;
        for (const Member& m : c.members) {
            INVOKEKIND kind = m.kind == Kind::Method ? INVOKE_FUNC
                              : m.kind == Kind::Get  ? INVOKE_PROPERTYGET
                              : m.kind == Kind::Let  ? INVOKE_PROPERTYPUT
                                                     : INVOKE_PROPERTYPUTREF;
            K10_TRY(addFunc(ti, i++, m.id, kind, m.result, m.params, m.name, m.help, m.flags, true));
        }
        return S_OK;
    }

    HRESULT addEvents(const ClassInfo& c, ICreateTypeInfo* ti) {
        UINT i = 0;
        for (const EventDesc& e : c.events)
            K10_TRY(addFunc(ti, i++, e.id, INVOKE_FUNC, tVoid, e.params, e.name, e.help, 0, false));
        return S_OK;
    }

    HRESULT addCoclass(const ClassInfo& c) {
        Ptr<ICreateTypeInfo> ti;
        K10_TRY(lib_->CreateTypeInfo(const_cast<LPOLESTR>(c.name), TKIND_COCLASS, ti.put()));
        K10_TRY(ti->SetGuid(c.clsid));
        UINT flags = 0;
        if (c.flags & cCreatable) flags |= TYPEFLAG_FCANCREATE;
        if (c.flags & cAppObject) flags |= TYPEFLAG_FAPPOBJECT;
        K10_TRY(ti->SetTypeFlags(flags));
        if (c.help) K10_TRY(ti->SetDocString(const_cast<LPOLESTR>(c.help)));
        HREFTYPE h;
        K10_TRY(ti->AddRefTypeInfo(iface_[c.name].query<ITypeInfo>().get(), &h));
        K10_TRY(ti->AddImplType(0, h));
        K10_TRY(ti->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT));
        // The event interface is implemented type 1, marked as source because the object calls it
        // and the client implements it. Both interfaces are defaults, one for each direction.
        if (c.hasEvents()) {
            K10_TRY(ti->AddRefTypeInfo(events_[c.name].query<ITypeInfo>().get(), &h));
            K10_TRY(ti->AddImplType(1, h));
            K10_TRY(ti->SetImplTypeFlags(1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE));
        }
        return ti->LayOut();
    }

    Ptr<ICreateTypeLib2> lib_;
    Ptr<ITypeLib> stdole_;
    Ptr<ITypeInfo> dispatchBase_, picture_;
    std::map<std::wstring, Ptr<ITypeInfo>> enums_;
    std::map<std::wstring, Ptr<ICreateTypeInfo>> iface_, events_;
    std::deque<TYPEDESC> descs_;
};

}  // namespace

HRESULT BuildTypeLib(const wchar_t* path) {
    Builder b;
    K10_TRY(b.run(path));
    size_t trueDefaults = 0;
    auto count = [&](const std::vector<Param>& params) {
        // Adds 1 for a Boolean default of True and 0 for anything else: defaults True, False and
        // True give 2. The repair compares this number with what it finds in the file.
        for (const Param& p : params) trueDefaults += p.def.kind == Default::Bool && p.def.i != 0;
    };
    for (const ClassInfo* c : TheLibrary().classes) {
        for (const Member& m : c->members) count(m.params);
        for (const EventDesc& e : c->events) count(e.params);
    }
    return RepairBooleanTrueDefaults(path, trueDefaults);
}

}  // namespace k10::com
