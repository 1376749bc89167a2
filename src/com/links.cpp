#include "com/links.h"
#include <stdexcept>
#include "com/error.h"

namespace k10::com {

namespace {

// Process-wide and mutable, the one exception to the thread state rule: written once at start-up
// before any thread runs library code, only read afterwards.
Links gLinks{};

[[noreturn]] void NotHandedOver(const char* what) {
    throw std::logic_error(std::string(what) + ": the program did not call root::Start()");
}

}  // namespace

void SetLinks(const Links& links) { gLinks = links; }

const LibraryInfo& TheLibrary() {
    if (!gLinks.library) NotHandedOver("TheLibrary");
    return gLinks.library();
}

void ThrowRuntimeError(int n) {
    if (gLinks.raiseRuntime) gLinks.raiseRuntime(n);
    NotHandedOver("ThrowRuntimeError");
}

}  // namespace k10::com
