/*
 * Makes an IEnumVARIANT over a list of Variants: NewEnumerator moves the list into a
 * SnapshotEnumerator, and VariantTraits hands out copies that the caller must clear.
 */
#include "com/enumvariant.h"
#include "com/enumsnapshot.h"

namespace k10::com {

namespace {

struct VariantTraits {
    static constexpr bool kFetchedForMany = false;
    static void copy(const Variant& item, VARIANT& out) { Variant(item).detachTo(&out); }
    static void clear(VARIANT& out) { VariantClear(&out); }
};

}  // namespace

Ptr<IEnumVARIANT> NewEnumerator(std::vector<Variant> items) {
    return SnapshotEnumerator<IEnumVARIANT, VARIANT, Variant, VariantTraits>::Make(std::move(items));
}

}  // namespace k10::com
