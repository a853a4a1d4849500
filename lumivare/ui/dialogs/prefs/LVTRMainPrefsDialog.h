// Opening the main preferences dialog: from the preferences action, and from the dialogs that hand it
// a preference copy of their own.
#pragma once

#include "PMTypes.h"
#include "foundation/LVTRID.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// Whether the main preferences dialog lets the operating mode be switched: set by the preferences
// action; an opener that hands over its own preference copy clears it first; closing the dialog sets
// it again.
extern int16 gModeSwitchAllowed;

// Runs the main preferences. With `openerCopy` the dialog starts from it and writes the result back into
// it as well; `changed` (may be null) receives the dialog's change flag, ORed in. True when it ran.
bool16 RunMainPrefsDialog(MergePrefsRecord* openerCopy, int16* changed);
constexpr ActionID kLVTRPreferencesActionID{kLVTRPrefix + 0x18};

// The preferences action: the mode may be switched, and the dialog starts from the live record.
void RunMainPrefsAction();
