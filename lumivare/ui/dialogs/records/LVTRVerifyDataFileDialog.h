// The verify data file dialog (view 311): before a merge reads the data it shows the data source's name
// and record count, and lets the user go on with the index as it is, rebuild it first, or stop. Its
// check box is the preference that has the merge ask at all.
#pragma once

#include "portability/TLWTypes.h"

struct RecordDefinition;
struct OpenSource;

// What the dialog answers, read right after it ran.
struct VerifyDataFileDialogResult {
    uint8 cancelled = 0;
    uint8 reindexRequested = 0;
};
extern VerifyDataFileDialogResult gVerifyDataFileDialogResult;

// Runs the modal dialog; returns 1 when the user cancelled it (or it could not be shown). *reindex
// receives 1 when the user asked for the index to be rebuilt, else 0.
uint8 RunVerifyDataFileDialog(uint8* reindex);

// The merge's check before it opens the definition's data: asks through the dialog when the preference
// is set, the definition names an index file that exists and the data source has a name; otherwise
// asks nothing. Returns 1 when the user cancelled (the merge stops); *reindex as above, 0 when not
// asked.
uint8 VerifyDataFileBeforeMerge(const RecordDefinition* definition, uint8* reindex);

// Opens the definition's data for a merge after that check: with a rebuild asked for, the file
// source's index is rebuilt from the data file (a remote source is opened as it is). *cancelled is 1
// when the user stopped the merge in the dialog; *source is then null and the status unchanged.
// Otherwise as OpenDataSourceForDefinition, never locating anew.
OSErr OpenDataSourceForMerge(RecordDefinition* definition, OpenSource** source, int16* answer,
                             int16* dataType, uint8* cancelled, OSErr status);
