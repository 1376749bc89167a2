#include "frame/libobject.h"
#include <climits>
#include "frame/errors.h"
#include "frame/state.h"

namespace k10::frame {

std::wstring NextObjectTag() {
    int32_t& counter = State().nextObjectTag;
    if (counter == INT32_MAX) RaiseRuntime(6);
    // Digits by hand: the formatted conversion costs more than the rest of creating a small
    // object, and every node of a term tree takes a tag.
    wchar_t buf[12];
    wchar_t* p = buf + 12;
    int64_t v = counter;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        *--p = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative) *--p = L'-';
    std::wstring tag(p, buf + 12);
    ++counter;
    return tag;
}

void LibObject::RaiseDeleted() const { Raise(qelErrAwaitTerm); }

void LibObject::Raise(HRESULT number) const { RaiseError(number, classInfo()); }

}  // namespace k10::frame
