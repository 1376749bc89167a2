// Base of the library's own classes: every object takes a unique tag when created.
#pragma once
#include <string>
#include "com/object.h"

namespace k10 {

// The next object tag ("0", "1", ...) from the thread's counter (checked 32-bit arithmetic).
std::wstring NextObjectTag();

class LibObject : public com::Object {
public:
    explicit LibObject(const com::ClassInfo& ci) : com::Object(ci), tag_(NextObjectTag()) {}
    const std::wstring& tag() const { return tag_; }
    // Breaks the links to parents and children when the library or a collection shuts down.
    virtual void ShutDown() {}

private:
    std::wstring tag_;
};

}  // namespace k10
