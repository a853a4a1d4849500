// The consecutive numbering dialog (resource 296), which the merge start shows when consecutive
// numbering is in use.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kLVTRConsecutiveNumberingDialogRsrcID = 296;

// The dialog's cancel flag, read after it closed: 1 when the user cancelled it.
uint8 ConsecutiveNumberingDialogWasCancelled();
