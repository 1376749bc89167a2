/*
 * Turns the term engine's failures into thrown com::Error values, whose source is the library's
 * name, with a dot and the class name added when a class is given.
 */
#include <string>
#include "expr/expression.h"
#include "frame/errors.h"
#include "frame/state.h"

namespace k10 {

namespace frame {

void RaiseError(HRESULT number) { throw com::Error{number, L"Korvel10"}; }
void RaiseError(HRESULT number, const com::ClassInfo& cls) { throw com::Error{number, std::wstring(L"Korvel10.") + cls.name}; }
void RaiseRuntime(int n) { throw com::Error{RuntimeErrorNumber(n), L"Korvel10"}; }

NativeState& State() {
    // Built on a thread's first call and destroyed when that thread ends.
    thread_local NativeState state;
    return state;
}

}  // namespace frame

namespace expr {
const com::ClassInfo& Expression::Class() {
    static const com::ClassInfo info{L"Expression"};
    return info;
}
}  // namespace expr

}  // namespace k10
