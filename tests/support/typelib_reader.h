// Reading the embedded type library back, for the suites that check what it describes.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <map>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"

namespace k10::test {

struct ParamInfo {
    std::wstring name;          // empty for the value of a property put
    USHORT flags;               // PARAMFLAG_*
    std::vector<VARTYPE> type;  // VT_PTR, VT_SAFEARRAY, ... down to the base type
    com::Variant defaultValue;  // Empty: none
};

struct FuncInfo {
    std::wstring name;
    MEMBERID id;
    INVOKEKIND kind;
    WORD flags;  // FUNCFLAG_*
    SHORT cParamsOpt;
    std::vector<ParamInfo> params;
    int optionalCount() const;
    std::vector<std::wstring> paramNames() const;
};

// The type library embedded in this program.
com::Ptr<ITypeLib> OwnTypeLib();
com::Ptr<ITypeInfo> TypeInfoNamed(ITypeLib* tl, const wchar_t* name);
WORD TypeFlags(ITypeInfo* ti);
// The functions of an interface in slot order, without the inherited IDispatch methods
// (none when the type library does not describe iid).
std::vector<FuncInfo> OwnFunctions(ITypeLib* tl, const GUID& iid);
// The vtable half of a dual interface (empty when iid is none).
com::Ptr<ITypeInfo> VtableOf(ITypeLib* tl, const GUID& iid);
// Constant name -> value of an enumeration.
std::map<std::wstring, LONG> EnumConstants(ITypeInfo* ti);
std::map<std::wstring, LONG> EnumConstants(ITypeLib* tl, const GUID& guid);

}  // namespace k10::test
