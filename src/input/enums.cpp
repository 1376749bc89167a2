/*
 * Builds the name and value tables that describe the input enumerations to clients. Each function
 * fills a local static on its first call, which the language runs once even when threads race, and
 * returns a reference to that same object afterwards, so callers may keep its address. The tables
 * only name values; range checks, where there are any, sit with the members that take them.
 */
#include "input/enums.h"
#include "frame/guids.h"

namespace k10::input {

// Value n stands for (n + 1) * 250 ms, so 2 is 750 ms. The entries take the constants of KbdDelay,
// the same ones Keyboard::SetDelay checks its range with, and kEnumName in input_enums.h repeats
// the name QelKbdDelay, so a rename must reach both.
const com::EnumInfo& QelKbdDelayEnum() {
    static const com::EnumInfo e{L"QelKbdDelay", frame::guids::kEnumQelKbdDelay,
        {{L"qelKbdDelay250ms", qelKbdDelay250ms}, {L"qelKbdDelay500ms", qelKbdDelay500ms},
            {L"qelKbdDelay750ms", qelKbdDelay750ms}, {L"qelKbdDelay1000ms", qelKbdDelay1000ms}},
        L"Delay before a held key starts repeating"};
    return e;
}

const com::EnumInfo& QelKbdSpeedEnum() {
    static const com::EnumInfo e{L"QelKbdSpeed", frame::guids::kEnumQelKbdSpeed,
        {{L"qelKbdSpeed30rps", 0}, {L"qelKbdSpeed2Pt5rps", 31}}, L"The ends of the keyboard repeat speed scale"};
    return e;
}

const com::EnumInfo& QelVirtualKeysEnum() {
    // Digits and letters use their ASCII codes (qelVKA is 65), numpad digit n is 96 + n and
    // function key n is 111 + n, so F24 is 135. 16 to 18 are the keys of either side, 160 to 165
    // their left and right forms. The gaps are codes without a name here; KeyDown and KeyOn still
    // accept them, since VirtualKey takes any number.
    static const com::EnumInfo e{L"QelVirtualKeys", frame::guids::kEnumQelVirtualKeys,
        {
            {L"qelVKLButton", 1}, {L"qelVKRButton", 2}, {L"qelVKCancel", 3}, {L"qelVKMButton", 4}, {L"qelVKBack", 8},
            {L"qelVKTab", 9}, {L"qelVKClear", 12}, {L"qelVKReturn", 13}, {L"qelVKShift", 16}, {L"qelVKControl", 17},
            {L"qelVKMenu", 18}, {L"qelVKPause", 19}, {L"qelVKCapital", 20}, {L"qelVKEscape", 27}, {L"qelVKSpace", 32},
            {L"qelVKPrior", 33}, {L"qelVKNext", 34}, {L"qelVKEnd", 35}, {L"qelVKHome", 36}, {L"qelVKLeft", 37},
            {L"qelVKUp", 38}, {L"qelVKRight", 39}, {L"qelVKDown", 40}, {L"qelVKSelect", 41}, {L"qelVKExecute", 43},
            {L"qelVKSnapshot", 44}, {L"qelVKInsert", 45}, {L"qelVKDelete", 46}, {L"qelVKHelp", 47},
            {L"qelVK0", 48}, {L"qelVK1", 49}, {L"qelVK2", 50}, {L"qelVK3", 51}, {L"qelVK4", 52},
            {L"qelVK5", 53}, {L"qelVK6", 54}, {L"qelVK7", 55}, {L"qelVK8", 56}, {L"qelVK9", 57},
            {L"qelVKA", 65}, {L"qelVKB", 66}, {L"qelVKC", 67}, {L"qelVKD", 68}, {L"qelVKE", 69}, {L"qelVKF", 70},
            {L"qelVKG", 71}, {L"qelVKH", 72}, {L"qelVKI", 73}, {L"qelVKJ", 74}, {L"qelVKK", 75}, {L"qelVKL", 76},
            {L"qelVKM", 77}, {L"qelVKN", 78}, {L"qelVKO", 79}, {L"qelVKP", 80}, {L"qelVKQ", 81}, {L"qelVKR", 82},
            {L"qelVKS", 83}, {L"qelVKT", 84}, {L"qelVKU", 85}, {L"qelVKV", 86}, {L"qelVKW", 87}, {L"qelVKX", 88},
            {L"qelVKY", 89}, {L"qelVKZ", 90}, {L"qelVKLWin", 91}, {L"qelVKRWin", 92}, {L"qelVKApps", 93},
            {L"qelVKNumpad0", 96}, {L"qelVKNumpad1", 97}, {L"qelVKNumpad2", 98}, {L"qelVKNumpad3", 99},
            {L"qelVKNumpad4", 100}, {L"qelVKNumpad5", 101}, {L"qelVKNumpad6", 102}, {L"qelVKNumpad7", 103},
            {L"qelVKNumpad8", 104}, {L"qelVKNumpad9", 105}, {L"qelVKMultiply", 106}, {L"qelVKAdd", 107},
            {L"qelVKSeparator", 108}, {L"qelVKSubtract", 109}, {L"qelVKDecimal", 110}, {L"qelVKDivide", 111},
            {L"qelVKF1", 112}, {L"qelVKF2", 113}, {L"qelVKF3", 114}, {L"qelVKF4", 115}, {L"qelVKF5", 116},
            {L"qelVKF6", 117}, {L"qelVKF7", 118}, {L"qelVKF8", 119}, {L"qelVKF9", 120}, {L"qelVKF10", 121},
            {L"qelVKF11", 122}, {L"qelVKF12", 123}, {L"qelVKF13", 124}, {L"qelVKF14", 125}, {L"qelVKF15", 126},
            {L"qelVKF16", 127}, {L"qelVKF17", 128}, {L"qelVKF18", 129}, {L"qelVKF19", 130}, {L"qelVKF20", 131},
            {L"qelVKF21", 132}, {L"qelVKF22", 133}, {L"qelVKF23", 134}, {L"qelVKF24", 135},
            {L"qelVKNumlock", 144}, {L"qelVKScroll", 145}, {L"qelVKLShift", 160}, {L"qelVKRShift", 161},
            {L"qelVKLControl", 162}, {L"qelVKRControl", 163}, {L"qelVKLMenu", 164}, {L"qelVKRMenu", 165},
            {L"qelVKAttn", 246}, {L"qelVKCrSel", 247}, {L"qelVKExSel", 248}, {L"qelVKErEof", 249},
            {L"qelVKPlay", 250}, {L"qelVKZoom", 251}, {L"qelVKNoname", 252}, {L"qelVKPA1", 253},
            {L"qelVKOemClear", 254},
        },
        L"Virtual-key codes of the window system"};
    return e;
}

const com::EnumInfo& QelMsgTypeEnum() {
    // Two values have two names each, 64 (Asterisk, Information) and 16 (Hand, Stop), so a value
    // does not lead back to a single name. -1 reaches the system as 0xFFFFFFFF, because
    // MessageBeep casts it to UINT.
    static const com::EnumInfo e{L"QelMsgType", frame::guids::kEnumQelMsgType,
        {{L"qelMsgTypeAsterisk", 64}, {L"qelMsgTypeExclamation", 48},
            {L"qelMsgTypeHand", 16}, {L"qelMsgTypeInformation", 64},
            {L"qelMsgTypeQuestion", 32}, {L"qelMsgTypeStop", 16}, {L"qelMsgTypeDefault", 0},
            {L"qelMsgTypeThroughSpeaker", -1}},
        L"The system's message sounds"};
    return e;
}

}  // namespace k10::input
