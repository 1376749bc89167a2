// The term engine's operations and priorities, for the native build (no published enumerations).
#pragma once
#include "expr/term_ops.h"
