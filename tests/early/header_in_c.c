/* The generated header as a C client includes it: the GUIDs are defined in this file, the
   enumerations and DISPIDs are plain C constants. */
#include <initguid.h>
#include "korvel10.h"

int K10HeaderInCComputeId(void) { return K10_DISPID_Global_Compute; }
int K10HeaderInCBadCall(void) { return qelErrBadCall; }
const GUID* K10HeaderInCLibId(void) { return &LIBID_Korvel10; }
