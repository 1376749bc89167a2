// The classes and members that a DLL's embedded type library describes, read for the robustness
// suites (nothing is listed by hand: a class that lands later is found the same way).
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>
#include <vector>
#include "com/ptr.h"

namespace k10::robust {

// A parameter (or the value of a property put) as the type library declares it.
struct ParamDesc {
    std::wstring name;  // empty for the value of a property put
    USHORT flags = 0;   // PARAMFLAG_*
    TYPEDESC type{};    // points into the FUNCDESC kept by MemberDesc
    bool optional() const { return (flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) != 0; }
};

struct MemberDesc {
    std::wstring name;
    MEMBERID id = 0;
    INVOKEKIND kind = INVOKE_FUNC;
    WORD funcFlags = 0;
    bool paramArray = false;  // the last parameter takes any number of arguments
    std::vector<ParamDesc> params;
    std::wstring resultClass;    // the library class a result is an object of, or empty
    std::wstring help;           // the member's help string
    std::wstring label() const;  // "Name", "Name (let)", "Name (set)"
    int required() const;
};

struct ClassDesc {
    std::wstring name;
    CLSID clsid{};
    bool creatable = false;
    std::wstring interfaceName;  // the default dispinterface ("_Chart")
    com::Ptr<ITypeInfo> info;    // the default dispinterface's type information
    std::vector<MemberDesc> members;
};

// Everything one type library says about its classes; keeps the type infos its members point into.
class TypeWalk {
public:
    explicit TypeWalk(ITypeLib* tl);
    ~TypeWalk();
    TypeWalk(const TypeWalk&) = delete;
    TypeWalk& operator=(const TypeWalk&) = delete;

    const std::vector<ClassDesc>& classes() const { return classes_; }
    const ClassDesc* find(std::wstring_view name) const;
    // The class of one of the library's objects (by the dispinterface it reports), or nullptr.
    const ClassDesc* classOf(IDispatch* obj) const;
    // The class name that a parameter or result type refers to (empty for other types).
    std::wstring classOfType(ITypeInfo* owner, const TYPEDESC& t) const;
    // The value of the first constant when the type is an enumeration; false otherwise.
    static bool firstEnumValue(ITypeInfo* owner, const TYPEDESC& t, LONG& value);

private:
    com::Ptr<ITypeLib> lib_;
    std::vector<ClassDesc> classes_;
    struct Held {
        com::Ptr<ITypeInfo> info;
        FUNCDESC* desc;
    };
    std::vector<Held> held_;
};

// Resolves aliases; the resulting base type (a pointer's target when deref is set).
const TYPEDESC& BaseType(const TYPEDESC& t, bool deref);

}  // namespace k10::robust
