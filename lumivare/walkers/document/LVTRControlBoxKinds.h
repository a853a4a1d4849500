// The kinds of control box a frame can be marked as, by the int32 of its 'zidG' record.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The kind's label, not translated, into *out; empty for a kind without one. Returns out.
PMString* GetControlBoxKindName(PMString* out, int32 kind);
