// The batch progress dialog (view 273): which document is being opened, processed or closed, the
// percent done, and a Cancel button whose press reaches the run's cancel flag. The dialog stays beside
// the host's idle work, which advances the run.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kBatchProgressDialogRsrcID = 273;

// With `show` 0 nothing is shown. Percent 0 opens the dialog when none is (its cancel flag cleared);
// 0 and above update the open dialog; below 0 closes it. A Cancel pressed since the dialog opened is
// written into *cancel.
void ShowBatchProgress(PMString text, int32 percent, int16 show, int16* cancel);
// The batch processor's form: the translated key followed by the current item's file name, at the
// run's percent, shown as the run asked, with the run's cancel flag.
void SetBatchProgressText(const char* key);
// The open progress dialog's cancel flag (0 when none is open).
int16 BatchProgressCancelPressed();
