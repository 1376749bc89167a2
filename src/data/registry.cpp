#include "data/registry.h"
#include "frame/state.h"

namespace k10::data {

BufferRegistry& BufferRegistry::Current() { return frame::State().slot<BufferRegistry>(); }

}  // namespace k10::data
