#include "com/safearray.h"
#include <cstdint>
#include <new>

namespace k10::com {

SafeArray SafeArray::vector(VARTYPE vt, LONG lower, LONG upper) {
    SAFEARRAYBOUND b{upper >= lower ? static_cast<ULONG>(static_cast<int64_t>(upper) - lower + 1) : 0u, lower};
    SAFEARRAY* sa = SafeArrayCreate(vt, 1, &b);
    if (!sa) throw std::bad_alloc();
    return SafeArray(sa);
}

}  // namespace k10::com
