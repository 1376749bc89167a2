#include "frame/libobject.h"
#include "frame/errors.h"

namespace k10::frame {

void LibObject::RaiseDeleted() const { Raise(qelErrAwaitTerm); }

void LibObject::Raise(HRESULT number) const { RaiseError(number, classInfo()); }

}  // namespace k10::frame
