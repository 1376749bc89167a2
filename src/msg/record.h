// One queued message. Records never change once posted, so queues and Message snapshots
// share them.
#pragma once
#include <cstdint>
#include <memory>
#include "com/variant.h"

namespace k10::msg {

struct Record {
    int32_t index = 0;         // posting index
    com::Variant message;      // objects by reference, everything else by copy
    double time = 0;           // local date and time at posting
    com::Variant source;       // Null when not given
    com::Variant destination;  // Null when not given
    com::Variant params;       // array of Variants; Empty when not given (handed out as 0 to -1)
};

// The parameter array as clients see it.
com::Variant ParametersOf(const Record& r);

using RecordPtr = std::shared_ptr<const Record>;

}  // namespace k10::msg
