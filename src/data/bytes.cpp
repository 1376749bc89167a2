/*
 * Copies bytes between memory and automation arrays in both directions; byte arrays are copied as
 * one block, while other element types are read slot by slot and converted.
 */
#include "data/bytes.h"
#include <cstring>
#include "com/coerce.h"
#include "com/safearray.h"
#include "com/values.h"
#include "util/array_slots.h"

namespace k10::data {

using namespace k10::frame;

com::Variant ByteArray(const uint8_t* p, size_t n) {
    if (n == 0) return com::UnallocatedArray(VT_UI1);
    com::SafeArray sa = com::NewVector(VT_UI1, 1, static_cast<long long>(n));
    {
        // The block ends this access before sa is moved into the result.
        com::ArrayData data(sa.get());
        std::memcpy(data.base(), p, n);
    }
    return com::ToVariant(std::move(sa), VT_UI1);
}

Bytes BytesOf(const VARIANT& arr) {
    if (!com::IsArrayValue(arr)) RaiseRuntime(13);
    SAFEARRAY* sa = com::ArrayOf(arr);
    auto b = com::BoundsOf(sa);
    if (!b) return {};
    if (sa->cDims != 1) RaiseError(qelErrBadCall);
    const long long n = b->count();
    if (n > INT32_MAX) RaiseRuntime(7);
    const VARTYPE elem = com::ElementType(arr);
    util::CheckElementType(elem);
    Bytes out = WithMemory([&] { return Bytes(static_cast<size_t>(n)); });
    if (n == 0) return out;
    com::ArrayData data(sa);
    if (elem == VT_UI1) {
        std::memcpy(out.data(), data.base(), out.size());
        return out;
    }
    // Slots lie cbElements apart, so Long elements are read at offsets 0, 4, 8; a value that does
    // not convert ends the whole call.
    for (size_t i = 0; i < out.size(); ++i) {
        com::Variant v = util::ReadSlot(data.base() + i * sa->cbElements, elem);
        out[i] = com::Coerce(v.raw(), VT_UI1).raw().bVal;
    }
    return out;
}

}  // namespace k10::data
