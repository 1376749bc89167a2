// Whether the answer of one Invoke is clean: success, or an error that carries a number and a
// description that belong together.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>

namespace k10::robust {

// Empty when clean; otherwise what is wrong with the answer. Frees the EXCEPINFO's strings.
std::wstring Unclean(HRESULT hr, EXCEPINFO& ei);
std::wstring Hex(unsigned long v);

}  // namespace k10::robust
