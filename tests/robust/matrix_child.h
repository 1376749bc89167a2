// One child of the matrix: every case of every member of one class, from a given case on, on
// objects of the library code linked into this program (its classes and members read from the
// DLL's type library), each
// announced before the call and judged after it on standard output:
//   B <member> <case> <text>        a call starts
//   R <member> <case> ok|clean|known|unclean <text>
//   S <member> <case> <text>        a known case, skipped
//   N <text>                        the class could not be reached
//   L <member> <case> <text>        objects stay alive after the case; the child ends without Z
//   Z                               the child finished
#pragma once
#include <string>

namespace k10::robust {

int RunMatrixChild(const std::wstring& dllPath, const std::wstring& className, int begin, int end,
    const std::wstring& scratchFolder);

// The number of cases of a member with n parameters in the matrix order: each bad value in each
// position, then one argument too many and one too few.
int CaseCount(size_t params);

}  // namespace k10::robust
