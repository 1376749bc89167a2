// Repairs of what the platform's type library writer gets wrong, applied to the written file.
#pragma once
#include <windows.h>
#include <cstddef>

namespace k10::com {

// A True default of a VARIANT_BOOL parameter is stored in place in the file: the variant type
// in the top bits and the value below. This platform's writer keeps only the value's low byte,
// so True (-1) reads back as 255. Rewrites those entries to the full 16-bit -1. expected is
// how many True defaults the tables declare: the file must hold exactly that many damaged
// entries, or none (a writer without the fault); anything else is E_UNEXPECTED.
HRESULT RepairBooleanTrueDefaults(const wchar_t* path, size_t expected);

}  // namespace k10::com
