#include "library/start.h"
#include "com/links.h"
#include "frame/errors.h"
#include "frame/library.h"
#include "library/classes.h"
#include "library/library_class.h"

namespace k10::library {

void Start() {
    com::SetLinks({&Classes, &frame::RaiseRuntime});
    frame::SetLibraryClass(&LibraryClass);
}

}  // namespace k10::library
