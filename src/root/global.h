// The application object: the library functions, usable unqualified; holds the library.
#pragma once
#include "frame/library_object.h"
#include "frame/libobject.h"

namespace k10::root {

class Global final : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Global";
    static const com::ClassInfo& Class();
    Global();

private:
    frame::LibraryUse libraryUse_;  // last: released right after the destructor body
};

}  // namespace k10::root
