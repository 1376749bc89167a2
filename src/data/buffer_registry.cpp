#include "data/buffer_registry.h"
#include "frame/state.h"

namespace k10::data {

BufferRegistry& BufferRegistry::Current() { return frame::State().slot<BufferRegistry>(); }

void BufferRegistry::Remove(int64_t key) {
    buffers_.erase(key);
    if (buffers_.size() == 0) buffers_.clear();  // the last one gone: the table's memory too
}

}  // namespace k10::data
