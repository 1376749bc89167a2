// The application object: the library functions, usable unqualified; holds the library.
#pragma once
#include "frame/libobject.h"

namespace k10 {

class Global : public LibObject {
public:
    static const com::ClassInfo& Class();
    Global();
    ~Global() override;
};

}  // namespace k10
