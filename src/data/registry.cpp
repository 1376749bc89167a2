#include "data/registry.h"
#include "frame/state.h"

namespace k10::data {

BufferRegistry& BufferRegistry::Current() { return frame::State().slot<BufferRegistry>(); }

void BufferRegistry::Rebuild(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    used_ = live_;
    for (const Slot& s : old)
        if (s.key >= 0) {
            size_t i = Home(s.key);
            while (slots_[i].key != kFree) i = (i + 1) & mask_;
            slots_[i] = s;
        }
}

void BufferRegistry::Add(int64_t key, QelVariant* buffer) {
    // At most half the slots in use, so that every probe ends soon.
    if (2 * (used_ + 1) > slots_.size()) {
        // Removed slots are dropped; the live ones fill at most a quarter of the new table.
        size_t capacity = 16;
        while (4 * (live_ + 1) > capacity) capacity *= 2;
        Rebuild(capacity);
    }
    size_t i = Home(key);
    while (slots_[i].key >= 0) i = (i + 1) & mask_;
    if (slots_[i].key == kFree) ++used_;
    slots_[i] = {key, buffer};
    ++live_;
}

void BufferRegistry::Remove(int64_t key) {
    if (slots_.empty()) return;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.key == key) {
            s = {kGone, nullptr};
            --live_;
            return;
        }
        if (s.key == kFree) return;
    }
}

}  // namespace k10::data
