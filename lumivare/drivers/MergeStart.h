// Starting a merge: the user-interface start tests the front document, lets the pre-processing script
// veto, opens the record definition and its source, settles the record range, checks record
// duplication and control-frame copies, sorts labels and sets the stage to 1; the module start does the
// same opening, range and checks without any dialog and answers with a result code. The merge itself
// runs later, in the idle task's stages (drivers/MergeStages.h).
//
// Both run only while the stage is 0. What they open (the definition, the source) stays open for the
// merge and is closed at its end; a start that fails after opening the source closes every source
// again, so that a failed start leaves nothing open behind it.
#pragma once

#include "merge/MergeControlRoutines.h"
#include "portability/TLWTypes.h"

class IDocument;

// Statuses StartMerge returns itself (others are those of the definition lookup, the source's open,
// its alignment and its record count).
constexpr OSErr kStartRelinkFailedErr = 1;
constexpr OSErr kStartNoDefinitionErr = 64; // the definition in effect is not available
constexpr OSErr kStartRangeErr = 191;       // the range lies outside the records of the data
constexpr OSErr kStartTranslationTableErr = 262;

// The user-interface start. A non-zero status coming in is returned at once. With `showDialog` the
// merge dialog runs first. Returns 0 also when it stops after an alert, a question answered No or a
// cancelled dialog (the stage then stays 0); a non-zero status is a failure for the caller to show
// through the numbered-error mechanism.
OSErr StartMerge(OSErr status, uint8 showDialog);

// PrepareMerge's results are kPrepare... of merge/MergeControlRoutines.h.

// The module start: opens the definition in effect and its source (without asking the user to locate
// anything), settles the range, loads the translation tables and checks record duplication, copies and
// label sorting with what the module interface recorded. kPrepareReady, after which the caller sets
// the merge type, module mode and stage 1; else one of the codes above.
int32 PrepareMerge();

// What every start empties: the statistics, the problem lists, the active record index, the copies list
// and counters of the last merge, and the asset uses of the last preflight. A non-zero status coming in
// is passed on after the reset.
OSErr ResetForMergeStart(OSErr status);
// The document becomes the merge's output document; its page count and the pages whose page rule holds
// a layer action are noted.
void TakeDocumentIntoState(IDocument* document);
