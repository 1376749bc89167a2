// The application object: the library functions, usable unqualified; holds the library.
#pragma once
#include "frame/libobject.h"

namespace k10::library {

class Global : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Global";
    static const com::ClassInfo& Class();
    Global();
    ~Global() override;
};

}  // namespace k10::library
