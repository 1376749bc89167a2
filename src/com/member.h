// Declarative member tables: one per class, read by dispatch, the type library builder and
// registration.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace k10::com {

class Call;
class Object;
struct Member;

enum class Kind : uint8_t { Method, Get, Let, Set };

// Declared automation type. vt is VT_EMPTY for "no result". ref names an enumeration (with
// VT_I4) or a class (with VT_DISPATCH) for the type library; VT_ARRAY | x is an array of x.
struct Type {
    VARTYPE vt = VT_EMPTY;
    const wchar_t* ref = nullptr;
};

inline constexpr Type tVoid{VT_EMPTY};
inline constexpr Type tByte{VT_UI1};
inline constexpr Type tI2{VT_I2};
inline constexpr Type tI4{VT_I4};
inline constexpr Type tR4{VT_R4};
inline constexpr Type tR8{VT_R8};
inline constexpr Type tCy{VT_CY};
inline constexpr Type tDate{VT_DATE};
inline constexpr Type tStr{VT_BSTR};
inline constexpr Type tBool{VT_BOOL};
inline constexpr Type tVar{VT_VARIANT};
inline constexpr Type tDisp{VT_DISPATCH};
inline constexpr Type tUnk{VT_UNKNOWN};
inline constexpr Type tPicture{VT_DISPATCH, L"#Picture"};
inline constexpr Type tByteArray{VT_ARRAY | VT_UI1};
inline constexpr Type tStrArray{VT_ARRAY | VT_BSTR};
inline constexpr Type tVarArray{VT_ARRAY | VT_VARIANT};
constexpr Type tObj(const wchar_t* cls) { return {VT_DISPATCH, cls}; }
constexpr Type tEnum(const wchar_t* e) { return {VT_I4, e}; }

enum ParamFlag : uint8_t {
    pIn = 0,
    pInOut = 1,       // by reference: the caller's variable receives what the member stores
    pOptional = 2,    // may be omitted; without a default it arrives as a missing argument
    pParamArray = 4,  // takes all remaining arguments as a 0-based array of Variants
    // A by-value array argument is read where the caller keeps it, locked for the call, instead
    // of being copied; the handler only reads it (an in/out one is copied when out() is asked
    // for). With pParamArray: array arguments are packed as references to the caller's arrays,
    // valid for the call only.
    pReadInPlace = 8,
};

struct Default {
    enum K : uint8_t { None, Int, Real, Str, Bool, Short } kind = None;
    int32_t i = 0;
    double d = 0;
    const wchar_t* s = nullptr;
};
constexpr Default dInt(int32_t v) { return {Default::Int, v, 0, nullptr}; }
constexpr Default dReal(double v) { return {Default::Real, 0, v, nullptr}; }
constexpr Default dStr(const wchar_t* v) { return {Default::Str, 0, 0, v}; }
constexpr Default dBool(bool v) { return {Default::Bool, v ? -1 : 0, 0, nullptr}; }
// A 16-bit integer default (for Variant parameters whose default has that subtype).
constexpr Default dShort(int16_t v) { return {Default::Short, v, 0, nullptr}; }

struct Param {
    const wchar_t* name;
    Type type;
    uint8_t flags = pIn;
    Default def{};
};

enum MemberFlag : uint16_t {
    mHidden = 1,
    mRestricted = 2,
    mNoDeletedCheck = 4,  // callable on a deleted or shut-down object
    mGlobalOnly = 8,      // library function table: only on the application object
    mLibraryOnly = 16,    // library function table: only on the library object
};

using Handler = void (*)(Call&);
// A member's typed answer to the calls whose arguments already have the declared types, past
// placement and binding (com/quick.h): false, before anything runs, for every other call.
using QuickHandler = bool (*)(Object& self, const Member& m, const DISPPARAMS& params, VARIANT* result);

// A property get and its let/set are separate entries with the same name and id. For let and
// set, params lists the index parameters and then the new value as the last one.
struct Member {
    const wchar_t* name;
    DISPID id;
    Kind kind;
    Type result;
    std::vector<Param> params;
    Handler fn;
    const wchar_t* help = nullptr;
    uint16_t flags = 0;
    QuickHandler quick = nullptr;  // made by the adaptors for members of plain value types
};

// Two members written as one table entry (com/adapt.h): a property's get and its let or set, or
// the Global and Library forms of one library function.
struct MemberPair {
    Member first;
    Member second;
};

// A member table: its entries are members or pairs (each pair adds both members).
class MemberList : public std::vector<Member> {
public:
    struct Entry {
        Entry(Member m) { members.push_back(std::move(m)); }
        Entry(MemberPair p) {
            members.push_back(std::move(p.first));
            members.push_back(std::move(p.second));
        }
        // A full entry: name, DISPID, kind, result type, params, handler, help, flags.
        Entry(const wchar_t* name, DISPID id, Kind kind, Type result, std::vector<Param> params, Handler fn,
            const wchar_t* help = nullptr, uint16_t flags = 0)
            : Entry(Member{name, id, kind, result, std::move(params), fn, help, flags}) {}
        std::vector<Member> members;
    };
    MemberList() = default;
    MemberList(std::vector<Member> members) : std::vector<Member>(std::move(members)) {}
    MemberList(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) insert(end(), e.members.begin(), e.members.end());
    }
};

struct EventDesc {
    const wchar_t* name;
    DISPID id;
    std::vector<Param> params;
    const wchar_t* help = nullptr;
};

}  // namespace k10::com
