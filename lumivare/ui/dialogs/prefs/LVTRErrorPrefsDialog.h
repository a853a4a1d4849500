// Opening the error preferences (view 267): a sub-dialog of the main preferences.
#pragma once

#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// Runs the dialog over the opener's copy (null: none). True when it ran.
bool16 RunErrorPrefsDialog(MergePrefsRecord* openerCopy);
