// Opening the export preferences (view 266): a sub-dialog of the main preferences.
#pragma once

#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// Runs the dialog over the opener's copy (null: none). True when it ran.
bool16 RunExportPrefsDialog(MergePrefsRecord* openerCopy);
