// IEnumVARIANT over a snapshot of items.
#pragma once
#include <memory>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"

namespace k10::com {

// A new enumerator over items (taken as they are now).
Ptr<IEnumVARIANT> NewEnumerator(std::vector<Variant> items);

}  // namespace k10::com
