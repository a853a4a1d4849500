// Opening the table tagger preferences (view 260): a sub-dialog of the main preferences.
#pragma once

#include "portability/TLWTypes.h"

struct MergePrefsRecord;

// Runs the dialog over the opener's copy (null: none). True when it ran.
bool16 RunTableTaggerPrefsDialog(MergePrefsRecord* openerCopy);
