// The library functions of the utilities: arrays, files, lists, strings.
#pragma once
#include <vector>
#include "com/member.h"
#include "frame/libid.h"

namespace k10::util {

std::vector<com::Member> ArrayFunctions();
std::vector<com::Member> FileFunctions();
std::vector<com::Member> ListFunctions();
std::vector<com::Member> StringFunctions();

}  // namespace k10::util
