// Posting index -> value, in the library's one integer table.
#pragma once
#include <cstdint>
#include "frame/int_table.h"

namespace k10::msg {

template <class V>
using IndexMap = frame::IntTable<int32_t, V>;

}  // namespace k10::msg
