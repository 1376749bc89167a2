// The published enumerations of error numbers.
#pragma once
#include "com/classinfo.h"

namespace k10::frame {

const com::EnumInfo& QelErrorsEnum();
const com::EnumInfo& QelRtErrors3To98Enum();
const com::EnumInfo& QelRtErrors298To746Enum();
const com::EnumInfo& QelRtErrors31001To32811Enum();

}  // namespace k10::frame
