// Replaces the input subsystem's platform calls of the test's thread for one scope.
#pragma once
#include "input/platform.h"

namespace k10::test {

class PlatformOverride {
public:
    PlatformOverride() : saved_(input::Platform()) {}
    ~PlatformOverride() { input::Platform() = saved_; }
    PlatformOverride(const PlatformOverride&) = delete;
    PlatformOverride& operator=(const PlatformOverride&) = delete;
    input::InputPlatform* operator->() const { return &input::Platform(); }

private:
    input::InputPlatform saved_;
};

}  // namespace k10::test
