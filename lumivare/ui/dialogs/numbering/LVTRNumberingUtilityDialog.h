// The numbering utility (view 295): the numbering settings of the preference record, on a working copy
// saved on OK. Its menu action (LVTRUtilityDialogActions.h) opens it by its view and then reads
// whether it was cancelled.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRNumberingUtilityDialogRsrcID = 295;
constexpr ClassID kLVTRNumberingUtilityDialogBoss{0x1B9E11};
constexpr ImplementationID kLVTRNumberingUtilityDialogControllerImpl{0x1B9E11};
constexpr ImplementationID kLVTRNumberingUtilityDialogObserverImpl{0x1B9E12};

// 1 when the numbering utility was last closed with Cancel.
uint8 NumberingUtilityDialogWasCancelled();
