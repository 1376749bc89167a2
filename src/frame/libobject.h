// Base of the library's own classes: a unique tag per object, the deleted state that refuses
// further calls, and errors raised with the class's own source.
#pragma once
#include <string>
#include "com/object.h"

namespace k10::frame {

// The next object tag ("0", "1", ...) from the thread's counter (checked 32-bit arithmetic).
std::wstring NextObjectTag();

class LibObject : public com::Object {
public:
    explicit LibObject(const com::ClassInfo& ci) : com::Object(ci), tag_(NextObjectTag()) {}
    const std::wstring& tag() const { return tag_; }
    // Breaks the links to parents and children when the library or a collection shuts down.
    virtual void ShutDown() {}

    bool isDeleted() const { return deleted_; }
    // Raises qelErrAwaitTerm (Source "Korvel10.<Class>") once the object is deleted.
    void CheckNotDeleted() const {
        if (deleted_) RaiseDeleted();
    }
    // Raises a library error with Source "Korvel10.<Class>".
    [[noreturn]] void Raise(HRESULT number) const;

protected:
    // From now on every member raises qelErrAwaitTerm, except those flagged mNoDeletedCheck.
    void MarkDeleted() { deleted_ = true; }
    // Takes this item out of its parent collection's list (by tag) and drops the link; what the
    // parent raises meanwhile is not the item's concern.
    template <class Parent>
    void LeaveParent(com::Ptr<Parent>& parent) {
        try {
            if (parent) parent->RemoveByTag(tag());
        } catch (...) {}
        parent.reset();
    }
    friend struct com::MemberCalls;
    void BeforeCall(const com::Member& m) override {
        if (!(m.flags & com::mNoDeletedCheck)) CheckNotDeleted();
    }

private:
    [[noreturn]] void RaiseDeleted() const;

    std::wstring tag_;
    bool deleted_ = false;
};

}  // namespace k10::frame
