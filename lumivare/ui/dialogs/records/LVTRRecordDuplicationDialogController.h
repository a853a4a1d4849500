// The record duplication dialog (resource 315): how often each record is merged, a fixed count or the
// name of the variable link that gives each record's count.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRRecordDuplicationDialogRsrcID = 315;

// Runs the dialog modally; 1 when the user cancelled it (or it could not be shown), else 0 with the
// copies count and the field name chosen.
uint8 RunRecordDuplicationDialog(int32* copies, PMString* fieldName);
