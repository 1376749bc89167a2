// Member and parameter lookup by DISPID and by name (case-insensitive): ClassInfo::find,
// ClassInfo::findName and IDispatch::GetIDsOfNames.
#include <cwctype>
#include "com/object.h"

namespace k10::com {

namespace {

// Two ASCII characters are folded here, as towlower folds them (only A to Z change); any other
// pair goes through towlower, which costs a call into the runtime per character.
bool SameName(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b) {
        if (*a == *b) continue;
        if (*a < 0x80 && *b < 0x80) {
            if ((*a | 0x20) != (*b | 0x20) || (*a | 0x20) < L'a' || (*a | 0x20) > L'z') return false;
        } else if (std::towlower(*a) != std::towlower(*b)) {
            return false;
        }
    }
    return *a == *b;
}

}  // namespace

const Member* ClassInfo::findName(const wchar_t* name) const {
    for (const Member& m : members)
        if (SameName(m.name, name)) return &m;
    return nullptr;
}

HRESULT Object::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Member* m = ci_.findName(names[0]);
    if (!m) return DISP_E_UNKNOWNNAME;
    ids[0] = m->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        for (const Member& cand : ci_.members) {
            if (cand.id != m->id) continue;
            for (size_t k = 0; k < cand.params.size(); ++k)
                if (SameName(cand.params[k].name, names[i])) ids[i] = static_cast<DISPID>(k);
            if (ids[i] != DISPID_UNKNOWN) break;
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

}  // namespace k10::com
