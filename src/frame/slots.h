// Per-owner state of the subsystems: one object of each type, created on first use.
#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace k10 {

class TypedSlots {
public:
    template <class T>
    T& get() {
        auto& p = slots_[std::type_index(typeid(T))];
        if (!p) p = std::shared_ptr<void>(new T(), [](void* x) { delete static_cast<T*>(x); });
        return *static_cast<T*>(p.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace k10
