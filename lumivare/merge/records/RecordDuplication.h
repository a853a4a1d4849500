// Printing records more than once: record duplication repeats entries of the active record index
// before the merge (every record a fixed number of times, or as often as a variable link of the record
// says); for print streams the counts go instead into the copies list, one per record slot, taken
// from the duplication settings or from the copies control frame of the template. A copies count of
// 0 or below means that the named link gives the count of each record; 1 means no duplication.
//
// Each routine shows its own alert (logged while another module drives the plug-in) and leaves the
// index and the copies list as they were when it fails.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "data/access/MergeState.h"
#include "portability/TLWTypes.h"

struct RecordDefinition;
struct OpenSource;

// Expands the active record index (filled from the merge range when empty); the range then covers
// the expanded index. 0 on success, 1 on failure; an empty field name, or no definition or source,
// for per-record counts fails without an alert.
int16 ValidateRecordDuplication(const RecordDefinition* definition, OpenSource* source, int32 copies,
                                const PMString& fieldName);

// Reads the copies control frame: a whole number of copies (*copies), or a single variable link
// without a rule (*copies 0, its name in *fieldName and its key as the label position). 0 when the
// content could be read; 1, the outputs untouched, when no control frame is present or the reference
// is empty; 1 after its alert for content that cannot be used.
int16 ValidateControlFrameCopies(const UIDRef& frame, int32* copies, PMString* fieldName, int32* position);

// Fills the copies list with one count per record slot: per output page in N-up mode, per sheet in
// the stack modes; the count is `copies`, or with copies 0 or below the value of the named link for
// the record at the label `position` of the slot. 0 on success, 1 on failure.
int16 CollectCopyCounts(const RecordDefinition* definition, OpenSource* source, ImpositionMode mode,
                        int32 copies, const PMString& fieldName, int32 position);
