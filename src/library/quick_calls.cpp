// The library functions that Library and Global answer without their member table: Compute of
// a text passed by value, as script clients call it in loops. Every other shape of call goes
// the table's way.
#include "com/quick_call.h"
#include "expr/expr_functions.h"
#include "frame/libid.h"
#include "frame/library.h"
#include "library/quick_calls.h"

namespace k10::library {

bool QuickCall(frame::LibObject& self, DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) {
    std::wstring_view term;
    if (id != frame::libid::Compute || !com::OneTextArgument(flags, params, term)) return false;
    self.CheckNotDeleted();
    com::ReturnR8(result, expr::Compute(term));
    return true;
}

}  // namespace k10::library
