// The events of DocHand (ids are positions in its event interface) and how they are raised.
#pragma once
#include <array>
#include <span>
#include "com/variant.h"
#include "data/dochand.h"

namespace k10::data {

enum DocHandEvent : DISPID {
    evContentChange = 1,
    evFileClose,
    evFileNameChange,
    evFileOpen,
    evFilePartlyRead,
    evFilePartlyWritten,
    evFileRead,
    evFileSaved,
    evFileSavedAs,
    evFileTitleChanged,
    evNewFile,
    evStatusChange,
};

template <class... A>
void DocHand::Emit(DISPID id, A&&... args) {
    if (silent() || !HasSinks()) return;
    if constexpr (sizeof...(A) == 0) {
        Fire(id, {});
    } else {
        std::array<com::Variant, sizeof...(A)> values{com::Variant(std::forward<A>(args))...};
        Fire(id, std::span<VARIANT>(values[0].ptr(), values.size()));
    }
}

}  // namespace k10::data
