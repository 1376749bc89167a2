// Per-owner state of the subsystems: one object of each type, created on first use.
#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace k10::frame {

class TypedSlots {
public:
    template <class T>
    T& get() {
        Slot& s = slots_[std::type_index(typeid(T))];
        if (!s.object) {
            s.object = std::shared_ptr<void>(new T(), [](void* x) { delete static_cast<T*>(x); });
            if constexpr (requires(const T& t) { t.InUse(); })
                s.inUse = [](const void* x) { return static_cast<const T*>(x)->InUse(); };
        }
        return *static_cast<T*>(s.object.get());
    }

    // Whether a slot still holds something that must not go with the owner: a slot type says so
    // with `bool InUse() const` (windows, COM objects); plain data never is.
    bool anyInUse() const {
        for (auto& [type, s] : slots_)
            if (s.inUse && s.inUse(s.object.get())) return true;
        return false;
    }

private:
    struct Slot {
        std::shared_ptr<void> object;
        bool (*inUse)(const void*) = nullptr;
    };
    std::unordered_map<std::type_index, Slot> slots_;
};

}  // namespace k10::frame
