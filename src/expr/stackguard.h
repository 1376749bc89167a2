// Guards recursion that the client can make arbitrarily deep (a variable whose term refers to
// itself): raises runtime error 28 (out of stack space) well before the thread's stack ends.
#pragma once

namespace k10::expr {

void CheckStack();

}  // namespace k10::expr
