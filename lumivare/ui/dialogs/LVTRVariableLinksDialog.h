// The variable links dialog (view 257): the links of the current definition, one tab panel per kind.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kLVTRVariableLinksDialogRsrcID = 257;

// Opens the dialog modally on the link of that name (the first for null or empty); *changedFlag (may
// be null) receives 1 when the dialog changed the definition.
void RunVariableLinksDialog(ConstStringPtr initialRecord, int16* changedFlag);
