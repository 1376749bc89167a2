// What the COM layer knows of a class: identity, member table, events, creatability.
#pragma once
#include <windows.h>
#include <span>
#include <vector>
#include "com/dual.h"
#include "com/member.h"

namespace k10::com {

enum ClassFlag : unsigned {
    cCreatable = 1,
    cAppObject = 2,
};

struct ClassInfo {
    const wchar_t* name;
    GUID clsid;
    GUID iid;       // the class's dispinterface
    GUID eventIid;  // its source dispinterface, GUID_NULL without events
    unsigned flags;
    MemberList members;
    std::vector<EventDesc> events;
    const wchar_t* help;
    IDispatch* (*create)();               // creatable classes: a new object with one reference
    const wchar_t* eventsHelp = nullptr;  // the help of the source dispinterface
    DualVtable vtable{members};           // the dual interface's vtable, from the member table

    bool hasEvents() const { return !IsEqualGUID(eventIid, GUID_NULL); }
    const Member* find(DISPID id, Kind kind) const {
        for (const Member& m : members)
            if (m.id == id && m.kind == kind) return &m;
        return nullptr;
    }
    const Member* findName(const wchar_t* name) const;
};

struct EnumConst {
    const wchar_t* name;
    int32_t value;
    const wchar_t* help = nullptr;
};

struct EnumInfo {
    const wchar_t* name;
    GUID guid;
    std::vector<EnumConst> constants;
    const wchar_t* help;
};

struct LibraryInfo {
    const wchar_t* name;
    GUID libid;
    WORD major, minor;
    const wchar_t* help;
    std::span<const ClassInfo* const> classes;
    std::span<const EnumInfo* const> enums;
};

// Everything the server registers and describes: the table the library layer hands over
// (com/links.h).
const LibraryInfo& TheLibrary();

}  // namespace k10::com
