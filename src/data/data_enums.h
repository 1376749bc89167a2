// The enumerations of the data subsystem.
#pragma once
#include <cstdint>
#include "com/autotype.h"
#include "com/classinfo.h"

namespace k10::data {

// A WinHelp command for the file dialog's help button; any 16-bit value passes through.
enum FDHelpCommand : int32_t {};

}  // namespace k10::data

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::data::FDHelpCommand> = L"QelFDHelpCommand";

namespace k10::data {

const com::EnumInfo& QelFDHelpCommandEnum();

}  // namespace k10::data
