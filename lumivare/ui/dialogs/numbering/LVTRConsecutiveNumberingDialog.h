// The consecutive numbering dialog (resource 296), which the merge start shows when consecutive
// numbering is in use.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRConsecutiveNumberingDialogRsrcID = 296;
constexpr ClassID kLVTRConsecutiveNumberingDialogBoss{0x1B9E13};
constexpr ImplementationID kLVTRConsecutiveNumberingDialogControllerImpl{0x1B9E13};
constexpr ImplementationID kLVTRConsecutiveNumberingDialogObserverImpl{0x1B9E14};

// The dialog's cancel flag, read after it closed: 1 when the user cancelled it.
uint8 ConsecutiveNumberingDialogWasCancelled();
// Runs the dialog modally: 1 when the user confirmed it, 0 when it was cancelled or could not be shown.
int16 RunConsecutiveNumberingDialog();
