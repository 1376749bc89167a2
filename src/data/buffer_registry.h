// The live buffers of the calling apartment by tag: range messages go straight to their
// addressee. A lookup costs the same with ten or a hundred thousand buffers alive.
#pragma once
#include <cstddef>
#include <cstdint>
#include "frame/int_table.h"

namespace k10::data {

class QelVariant;

class BufferRegistry {
public:
    // The calling thread's registry.
    static BufferRegistry& Current();

    QelVariant* Find(int64_t key) const {
        QelVariant* const* b = buffers_.find(key);
        return b ? *b : nullptr;
    }
    void Add(int64_t key, QelVariant* buffer) { buffers_.insert(key, buffer); }
    void Remove(int64_t key);
    // Keeps the thread state while buffers live: they point into it.
    bool InUse() const { return buffers_.size() != 0; }

private:
    frame::IntTable<int64_t, QelVariant*> buffers_;
};

}  // namespace k10::data
