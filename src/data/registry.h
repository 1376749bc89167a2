// The live buffers of the calling apartment by tag: range messages go straight to their
// addressee. An open-addressing table (tags are non-negative numbers): a lookup costs the same
// with ten or a hundred thousand buffers alive.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace k10::data {

class QelVariant;

class BufferRegistry {
public:
    // The calling thread's registry.
    static BufferRegistry& Current();

    QelVariant* Find(int64_t key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == key) return s.buffer;
            if (s.key == kFree) return nullptr;
        }
    }
    void Add(int64_t key, QelVariant* buffer);
    void Remove(int64_t key);
    // Keeps the thread state while buffers live: they point into it.
    bool InUse() const { return live_ != 0; }

private:
    static constexpr int64_t kFree = -1, kGone = -2;
    struct Slot {
        int64_t key = kFree;
        QelVariant* buffer = nullptr;
    };
    size_t Home(int64_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void Rebuild(size_t capacity);

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 64;
    size_t live_ = 0, used_ = 0;  // used_: live and removed slots
};

}  // namespace k10::data
