/*
 * Chooses one ordinary value for a parameter from its declared type and, for strings, from its
 * name. The type is first stripped to its base, the switch builds a value for that, and the last
 * step wraps it by reference if the parameter was declared as a pointer. Objects come from the
 * context, so the same parameter can get an object at one time and null at another.
 */
#include "robust/samples.h"
#include <cwctype>

namespace k10::robust {

namespace {

std::wstring Lower(std::wstring s) {
    for (auto& ch : s) ch = static_cast<wchar_t>(std::towlower(ch));
    return s;
}

// Names of string parameters that name a file or folder.
bool NamesPath(const std::wstring& name) {
    const std::wstring n = Lower(name);
    return n.find(L"path") != std::wstring::npos || n.find(L"file") != std::wstring::npos || n.find(L"dir") != std::wstring::npos;
}

// Converts the Long 1, so a Double parameter gets 1.0. Where no conversion exists the Long itself
// is passed.
com::Variant OfType(VARTYPE vt) {
    com::Variant one(static_cast<int32_t>(1)), v;
    if (vt == VT_VARIANT || FAILED(VariantChangeType(v.ptr(), one.ptr(), 0, vt))) return one;
    return v;
}

}  // namespace

std::unique_ptr<Arg> SampleArg(const SampleContext& c, const ParamDesc& p) {
    const bool byRef = p.type.vt == VT_PTR;
    const TYPEDESC& t = BaseType(p.type, true);
    com::Variant v;
    bool forceVariant = false;
    switch (t.vt) {
    case VT_USERDEFINED: {
        LONG first = 0;
        // An enum and a class both arrive as VT_USERDEFINED. The enum is tried first and gets its
        // first declared value, which need not be 0.
        if (TypeWalk::firstEnumValue(c.owner, t, first)) {
            v = com::Variant(static_cast<int32_t>(first));
            break;
        }
        const std::wstring cls = c.walk.classOfType(c.owner, t);
        v = com::Variant(cls.empty() ? static_cast<IDispatch*>(nullptr) : c.object(cls));
        break;
    }
    case VT_SAFEARRAY: v = TypedVector(t.lptdesc->vt == VT_USERDEFINED ? VARTYPE{VT_VARIANT} : t.lptdesc->vt, 1); break;
    case VT_BSTR:
        // The order matters: NamesPath also accepts "FileName" and would give it the folder
        // instead of a file. "FileSpec" contains "file" too, but is kept out and gets "x".
        if (p.name == L"FileName") v = com::Variant(c.scratchFolder + L"\\scratch.ini");
        else if (NamesPath(p.name) && p.name != L"FileSpec") v = com::Variant(c.scratchFolder);
        else v = com::Variant(L"x");
        break;
    case VT_BOOL: v = com::Variant(false); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: v = com::Variant(c.willing); break;
    case VT_VARIANT:
        v = com::Variant(static_cast<int32_t>(1));
        forceVariant = true;
        break;
    default: v = OfType(t.vt);
    }
    if (byRef) return Arg::byRef(std::move(v), forceVariant);
    return Arg::byValue(std::move(v));
}

}  // namespace k10::robust
