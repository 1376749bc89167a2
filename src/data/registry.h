// The live buffers of the calling apartment by tag: range messages go straight to their addressee.
#pragma once
#include <cstdint>
#include <unordered_map>

namespace k10::data {

class QelVariant;

class BufferRegistry {
public:
    // The calling thread's registry.
    static BufferRegistry& Current();

    QelVariant* Find(int64_t key) const {
        auto it = live_.find(key);
        return it == live_.end() ? nullptr : it->second;
    }
    void Add(int64_t key, QelVariant* buffer) { live_.emplace(key, buffer); }
    void Remove(int64_t key) { live_.erase(key); }
    // Keeps the thread state while buffers live: they point into it.
    bool InUse() const { return !live_.empty(); }

private:
    std::unordered_map<int64_t, QelVariant*> live_;
};

}  // namespace k10::data
