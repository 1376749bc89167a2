// A test class with one member of every argument kind, and an event.
#pragma once
#include "com/object.h"

namespace k10::test {

inline constexpr GUID kProbeClsid = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x11}};
inline constexpr GUID kProbeIid = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x12}};
inline constexpr GUID kProbeEvents = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x13}};

class Probe : public com::Object {
public:
    static const com::ClassInfo& Class();
    Probe();
    int32_t value = 0;
    com::Ptr<IDispatch> other;
};

}  // namespace k10::test
