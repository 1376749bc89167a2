// The enumerations of the input subsystem: keyboard settings, virtual keys, message sounds.
#pragma once
#include <cstdint>
#include "com/autotype.h"
#include "com/classinfo.h"

namespace k10::input {

enum KbdDelay : int32_t { qelKbdDelay250ms = 0, qelKbdDelay500ms = 1, qelKbdDelay750ms = 2, qelKbdDelay1000ms = 3 };
enum VirtualKey : int32_t {};  // any code passes through; QelVirtualKeysEnum names the known ones
enum MsgType : int32_t {};     // handed to the system unchecked; QelMsgTypeEnum names the sounds

}  // namespace k10::input

template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::input::KbdDelay> = L"QelKbdDelay";
template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::input::VirtualKey> = L"QelVirtualKeys";
template <>
inline constexpr const wchar_t* k10::com::kEnumName<k10::input::MsgType> = L"QelMsgType";

namespace k10::input {

const com::EnumInfo& QelKbdDelayEnum();
const com::EnumInfo& QelKbdSpeedEnum();
const com::EnumInfo& QelVirtualKeysEnum();
const com::EnumInfo& QelMsgTypeEnum();

}  // namespace k10::input
