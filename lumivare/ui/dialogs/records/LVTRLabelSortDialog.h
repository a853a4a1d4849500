// The label sort dialog (resource 314): how the labels of a sheet are cut and stacked.
#pragma once

#include "merge/records/RecordOrder.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRLabelSortDialogRsrcID = 314;

// Runs the dialog modally on the settings given; 1 when the user cancelled it (or it could not be
// shown), else 0 with the settings chosen.
uint8 RunLabelSortDialog(LabelSortSettings* settings);
