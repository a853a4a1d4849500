// Whether a variable-table action of the pull removed table rows or a whole table since the flag was
// last cleared. A price over a selection clears it first and, when it is set afterwards, leaves the
// selection alone: the range it would select may be gone.
#pragma once

#include "portability/TLWTypes.h"

void SetTableChanged(uint8 changed);
uint8 GetTableChanged();
