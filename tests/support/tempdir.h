// Temporary directories for the file-system suites.
#pragma once
#include <string>

namespace k10::test {

// A fresh name under the temporary folder, unique to this process and moment ("k10<tag>_...");
// not created.
std::wstring TempName(const wchar_t* tag);
// Removes a directory with everything below it, read-only, hidden and system entries included.
void RemoveTree(const std::wstring& dir);

}  // namespace k10::test
