// Opening the global search paths dialog (view 276): the search folders and switches of the
// preferences.
#pragma once

#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// The used slots of the global paths: the last non-empty slot's index plus one.
int32 CountGlobalSearchPaths(const MergePrefsRecord& prefs);

// Runs the dialog; with `openerPrefs` (the preferences dialog's working copy) OK copies the paths and
// switches into it. True when it ran.
bool16 RunGlobalSearchPathsDialog(MergePrefsRecord* openerPrefs);
