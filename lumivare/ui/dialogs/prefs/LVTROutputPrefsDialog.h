// Opening the output preferences (view 287): a sub-dialog of the main preferences.
#pragma once

#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// Runs the dialog over the opener's copy (null: none). True when it ran.
bool16 RunOutputPrefsDialog(MergePrefsRecord* openerCopy);
