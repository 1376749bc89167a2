// Owning smart pointer for COM interfaces.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <utility>

namespace k10::com {

// Owns one reference whenever p_ is not null. The constructor from T* adds a reference, while
// adopt takes over an existing one; mixing them up leaks or releases too often.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    // Takes a new reference (AddRef).
    explicit Ptr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ptr(const Ptr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) : p_(o.get()) {
        if (p_) p_->AddRef();
    }
    ~Ptr() { reset(); }
    // The parameter is already a copy or a moved value, so the old pointer leaves in o and is
    // released on return, even on self-assignment.
    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Adopts a reference the caller already owns.
    static Ptr adopt(T* p) {
        Ptr r;
        r.p_ = p;
        return r;
    }

    void reset() {
        // p_ is cleared before Release, so code that Release sets off finds this Ptr empty.
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(p_, nullptr); }
    // Out-parameter address; releases what is held first.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

    template <class U>
    Ptr<U> query() const {
        Ptr<U> r;
        // QueryInterface returns a counted reference, so r takes it without AddRef; on failure r
        // stays empty.
        if (p_) p_->QueryInterface(__uuidof(U), r.putVoid());
        return r;
    }
    template <class U>
    Ptr<U> query(REFIID iid) const {
        Ptr<U> r;
        if (p_) p_->QueryInterface(iid, r.putVoid());
        return r;
    }

private:
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const Ptr<T>& a, const Ptr<U>& b) {
    return a.get() == b.get();
}

}  // namespace k10::com
