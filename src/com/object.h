// Base of every automation object: reference counting, IDispatch over the class's member
// table, ISupportErrorInfo, IProvideClassInfo2 and, for event classes, one connection point.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <memory>
#include <span>
#include <type_traits>
#include "com/classinfo.h"
#include "com/ptr.h"

namespace k10::com {

class ConnectionPoint;
namespace slot {
struct DirectSlot;
}
struct MemberCalls;
template <DISPID Id, class... A>
class Event;

class Object : public IDispatch, public ISupportErrorInfo, public IProvideClassInfo2, public IConnectionPointContainer {
public:
    explicit Object(const ClassInfo& ci);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* excep, UINT* argErr) override;
    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;
    // IProvideClassInfo2
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** out) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* out) override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    const ClassInfo& classInfo() const { return ci_; }
    IDispatch* disp() { return static_cast<IDispatch*>(this); }
    // The object's dual interface pointer (what QueryInterface answers for the class's IID).
    IDispatch* dual() { return reinterpret_cast<IDispatch*>(&dual_); }

    bool HasSinks() const;

protected:
    // Raises an event to every connected sink, synchronously. args are in declaration order;
    // in/out arguments are passed as VT_BYREF and carry the sinks' changes back. A class raises
    // its events through their typed declarations (com/event.h).
    void Fire(DISPID id, std::span<VARIANT> args);
    template <DISPID Id, class... A>
    friend class Event;

    // Runs before the body of every member call, on every path (com/member_call.h), after its
    // arguments are bound; may raise.
    virtual void BeforeCall(const Member&) {}
    friend struct MemberCalls;

private:
    friend HRESULT CallSlot(DualFace&, const Member*, Kind, VARIANT*, size_t, void*) noexcept;
    friend struct slot::DirectSlot;
    // Runs the member of a call whose arguments are bound: BeforeCall, the handler, the
    // write-back of in/out arguments; leaves the result in the declared type when the caller
    // takes one. Throws what fails.
    void RunBound(Call& call, bool wantsResult);

    const ClassInfo& ci_;
    DualFace dual_{ci_.vtable.slots(), this};
    LONG refs_ = 1;
    std::unique_ptr<ConnectionPoint> cp_;
};

// The checks of com/member_call.h, the one caller of BeforeCall.
struct MemberCalls {
    static void Admit(Object& self, const Member& m) { self.BeforeCall(m); }
    // The same for a member of class Self (void: a function), bound at compile time when Self is
    // final.
    template <class Self>
    static void AdmitAs(Object& self, const Member& m) {
        if constexpr (std::is_final_v<Self>) static_cast<Self&>(self).BeforeCall(m);
        else self.BeforeCall(m);
    }
    // A reference held for the length of a call (without the interface's virtual calls).
    class Hold {
    public:
        explicit Hold(Object& o) : o_(o) { ++o_.refs_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() {
            if (o_.refs_ == 1) o_.Object::Release();  // the last reference: the object goes
            else --o_.refs_;
        }

    private:
        Object& o_;
    };
};

// Creates an object with one reference, owned by the result.
template <class T, class... A>
Ptr<T> New(A&&... a) {
    return Ptr<T>::adopt(new T(std::forward<A>(a)...));
}

// The class object behind an automation reference if it is one of ours, else nullptr.
Object* OurObject(IUnknown* p);

// Our object of exactly class T behind an automation reference, else nullptr (also for
// Nothing and for objects of other classes).
template <class T>
T* As(IUnknown* p) {
    Object* o = OurObject(p);
    return o && &o->classInfo() == &T::Class() ? static_cast<T*>(o) : nullptr;
}

}  // namespace k10::com
