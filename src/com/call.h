// One member call on the table's way: the object, the arguments already coerced to their
// declared types, in/out write-back and the result. A member sees it only as a leading
// com::Call& parameter (its object, its LCID; a library function finds its library with
// frame::LibraryOf(c)); the typed reads, out() and ret() serve the adaptors (com/adapt.h,
// com/autotype.h, com/typed.h), which read every argument as its C++ parameter's type.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string_view>
#include <vector>
#include "com/member.h"
#include "com/variant.h"

namespace k10::com {

class Object;

class Call {
public:
    Call(Object& self, const Member& m, LCID lcid) : self_(self), member_(m), lcid_(lcid) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call();

    template <class T>
    T& self() const {
        return static_cast<T&>(self_);
    }
    Object& object() const { return self_; }
    const Member& member() const { return member_; }
    LCID lcid() const { return lcid_; }

    size_t size() const { return args_.size(); }
    const Variant& operator[](size_t i) const { return args_.at(i).value; }
    // An optional argument without default that the caller left out.
    bool missing(size_t i) const { return args_.at(i).value.isMissing(); }

    // Typed reads; the value already has the declared type unless it is missing.
    int16_t i2(size_t i) const;
    int32_t i4(size_t i) const;
    uint8_t u1(size_t i) const;
    float r4(size_t i) const;
    double r8(size_t i) const;
    bool b(size_t i) const;
    // The text of the argument; a value of another type is converted once, kept with the
    // argument for the rest of the call (c[i] still answers the value itself).
    std::wstring_view str(size_t i) const;
    // The object argument (nullptr for Nothing).
    IDispatch* obj(size_t i) const;
    // The object or unknown argument (nullptr for Nothing).
    IUnknown* unk(size_t i) const;

    // The argument as the caller passed it (by-reference Variants not read through), or
    // nullptr when it was omitted; valid during the call. For tests of the caller's own array.
    const VARIANT* given(size_t i) const { return args_.at(i).given; }

    // An in/out argument to change: what is stored here reaches the caller's variable.
    Variant& out(size_t i);

    void ret(Variant v) { result_ = std::move(v); }
    Variant& result() { return result_; }

    // Used by dispatch.
    struct Arg {
        Variant value;
        VARIANT* target = nullptr;  // the caller's by-reference variable, for write-back
        const VARIANT* given = nullptr;
        SAFEARRAY* lent = nullptr;  // the caller's array that value aliases (pReadInPlace)
        bool written = false;
        mutable Variant text;  // str()'s conversion of a value that is not a string
    };
    std::vector<Arg>& args() { return args_; }

private:
    Object& self_;
    const Member& member_;
    LCID lcid_;
    std::vector<Arg> args_;
    Variant result_;
};

}  // namespace k10::com
