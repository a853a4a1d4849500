// The overset report dialog (view 309), which a merge opens once its passes are done, and the list of
// overset text frames it shows.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

// The overset dialog (view 309), run modally; `undoPossible` 1 after a line test, whose changes the
// dialog then offers to undo. Its answer: 1 undo the run's changes (OK, Cancel, Escape), 0 keep them
// (the keep button). Without the dialog the answer is 1.
int16 RunOversetReportDialog(int16 undoPossible);
// Opens the overset dialog modeless with nothing to undo, for the overset report merge, which it ends
// (SignalMergeRunDone) when it closes. False when it could not be opened (the run is then ended).
bool16 OpenOversetReportDialog();
// What the dialog's last run answered; 1 until a run answers.
int16 GetOversetReportAnswer();

// The overset report list, which the report walk fills through foundation/interfaces/LVTRDialogs.h.
// Appends one overset text frame: its first characters, whether it holds links and a copy-fit tag, and
// its page number (from 1; 0 for a frame on no page).
void AddOversetReportEntry(const UIDRef& frame, const PMString& text, int16 hasLinks, int16 copyFitTag,
                           int32 page);
// Empties the list.
void ClearOversetReportList();
int32 GetOversetReportCount();
// 1 with the entry's values (each output may be null) for an index below the count, else 0.
int16 GetOversetReportEntry(int32 index, UIDRef* frame, PMString* text, int16* hasLinks, int16* copyFitTag,
                            int32* page);
