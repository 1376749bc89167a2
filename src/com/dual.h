// The dual half of a class's interface: the vtable built from its member table (IDispatch's seven
// methods, then one slot per member in table order, as the type library numbers them) and the
// interface pointer that carries it.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <cstdint>
#include <vector>
#include "com/member.h"

namespace k10::com {

class Object;
struct ClassInfo;

// An object's dual interface pointer: the class's vtable and the object it calls.
struct DualFace {
    const SlotFn* vtable;
    Object* owner;
};

// IDispatch's methods come first in every dual vtable.
inline constexpr size_t kDispatchSlots = 7;

class DualVtable {
public:
    explicit DualVtable(const std::vector<Member>& members);

    const SlotFn* slots() const { return slots_.data(); }
    // The table index of the member whose generated slot runs handler fn as kind; -1 for none.
    int memberOf(Handler fn, Kind kind) const;

private:
    struct Key {
        uintptr_t fn;
        Kind kind;
        int index;
    };
    std::vector<SlotFn> slots_;
    std::vector<Key> index_;  // sorted by fn and kind
};

// Runs member m (called as kind; nullptr: E_NOTIMPL) of face's object on the arguments a slot
// received (given[k] the k-th declared parameter, borrowed; a parameter array as a by-reference
// array) with the checks, conversions and error boundary of Invoke; the result goes to *result in
// the declared type. Answers the HRESULT of the call: an error raised by the member as its
// number, with the thread's error info.
HRESULT CallSlot(DualFace& face, const Member* m, Kind kind, VARIANT* given, size_t count, void* result) noexcept;

// The member of class ci whose slot runs handler fn as kind; nullptr for none.
const Member* SlotMember(const ClassInfo& ci, Handler fn, Kind kind);
// The same with the class's vtable, which only the faces of its objects carry.
struct OwnSlot {
    const SlotFn* vtable;
    const Member* member;
};
OwnSlot OwnSlotOf(const ClassInfo& ci, Handler fn, Kind kind);
// The HRESULT a vtable caller receives for the exception being handled (its error info set for
// iid): an error's own number, a binding failure's code, runtime error 7 for out of memory. Call
// only inside a catch block.
HRESULT SlotFailure(const GUID& iid) noexcept;

}  // namespace k10::com
