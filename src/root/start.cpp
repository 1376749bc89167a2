#include "root/start.h"
#include "com/links.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "root/classes.h"
#include "root/library_object_class.h"

namespace k10::root {

void Start() {
    com::SetLinks({&Classes, &frame::RaiseRuntime});
    frame::SetLibraryObjectClassInfo(&LibraryObjectClassInfo);
}

}  // namespace k10::root
